#pragma once

#include <QDate>
#include <QString>

class Database;

// The rows the incoming-note window tests stand on: the test session of the module (SessaoTeste::abre) with
// its institution, a department, the employee "Ana", the stockroom "Central", the supplier "Ferragens Silva"
// and the consumable "Parafuso"; and the notes and lines the tests store directly.
class DadosNotasEntrada {
public:
    DadosNotasEntrada(Database& db, const QString& pasta, const QString& modulo = QStringLiteral("MIREL"));

    qint64 instituicao = 0;
    qint64 funcionario = 0;
    qint64 central = 0;
    qint64 fornecedor = 0;
    qint64 parafuso = 0;

    // A stockroom like "Central" (same department and responsible) in an institution.
    qint64 almoxarifado(qint64 idInstituicao, const QString& descricao);
    // A consumable item of unit "UN".
    qint64 item(int codigo, const QString& descricao);
    // A stored note of the kind (its stockroom "Central" unless told), and a line on it.
    qint64 nota(int tipo, qint64 numero, qint64 origem, const QDate& data, qint64 idAlmoxarifado = 0);
    qint64 linha(qint64 idNota, qint64 idItem, const QString& quantidade, const QString& valor);
    // Every note, line and stock row, incoming and outgoing.
    void limpa();

private:
    Database& db_;
};
