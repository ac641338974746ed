#pragma once

#include <QString>

class Database;

// "Exibir dados" of the query editors: the rows of a query that users wrote, read in a read-only
// transaction of the attachment that may only read (Database::leitura) as the data window
// (FrmExibeDados) scrolls. The first rows show at once; the database counts them after. A statement that
// is not a query, that writes or that fails, at its start or at any row, shows "Consulta inválida!" with
// the reason, and nothing changes.
namespace ExibeConsulta {
void exibe(Database& db, const QString& sql);
} // namespace ExibeConsulta
