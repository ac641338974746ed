#pragma once

#include <QString>

class Database;

// The session of a window test: the program's module and folder, and a user logged in who holds every
// function of the module and is bound to no institution. The connection must be open. Returns the new
// institution's id (code 1), made the current one.
namespace SessaoTeste {
qint64 abre(Database& db, const QString& pasta, const QString& modulo = QStringLiteral("MIREL"));
// The same session without the institution (the test makes its own).
void entra(Database& db, const QString& pasta, const QString& modulo = QStringLiteral("MIREL"));
// Another institution, not made current.
qint64 instituicao(Database& db, int codigo, const QString& razao);
// The text of the last row of the audit trail.
QString ultimoAcesso(Database& db);
// The transactions that may write which the connection holds open, besides the one this asks in.
int transacoesAbertas(Database& db);
} // namespace SessaoTeste
