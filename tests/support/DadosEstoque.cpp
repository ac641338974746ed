/*
 * Builds the stock tests' warehouse with direct inserts, each returning the new id through scalar.
 * The constructor creates rows in a set order: the department needs the institution, the employee
 * needs both, and each stockroom names all three. Incoming and outgoing notes draw their numbers
 * from one shared counter. The readers return stock values as the database's own text, so tests
 * compare exact decimals.
 */
#include "tests/support/DadosEstoque.h"

#include "core/base/AppError.h"
#include "core/base/Funcoes.h"
#include "core/data/Database.h"

#include <QDate>

DadosEstoque::DadosEstoque(Database& db) : db_(db) {
    instituicao = db_.scalar(QStringLiteral("insert into instituicoes (codigo, razao, nome) values "
                                            "(1, 'Prefeitura', 'Prefeitura') returning id"))
                      .toLongLong();
    departamento = db_.scalar(QStringLiteral("insert into departamentos (idinstituicao, codigo, descricao) "
                                             "values (?, 1, 'Almoxarifado') returning id"),
                              {instituicao})
                       .toLongLong();
    funcionario = db_.scalar(QStringLiteral("insert into funcionarios (idinstituicao, codigo, nome, "
                                            "iddepartamento) values (?, 1, 'Ana', ?) returning id"),
                             {instituicao, departamento})
                      .toLongLong();
    // These come after the three rows above because almoxarifado reads instituicao, departamento
    // and funcionario.
    central = almoxarifado(QStringLiteral("Central"));
    obras = almoxarifado(QStringLiteral("Obras"));
    // Types 0, 1 and 2 are the consumable, the permanent good and the service; on an empty table
    // they get codes 1, 2 and 3.
    parafuso = item(QStringLiteral("Parafuso"), 0);
    cadeira = item(QStringLiteral("Cadeira"), 1);
    servico = item(QStringLiteral("Mão de obra"), 2);
}

qint64 DadosEstoque::item(const QString& descricao, int tipo) {
    // Each call takes a code one above the highest one stored.
    return db_
        .scalar(QStringLiteral("insert into itens (codigo, idtipo, descricao, unidade) values "
                               "((select coalesce(max(codigo), 0) + 1 from itens), ?, ?, 'UN') returning id"),
                {tipo, descricao})
        .toLongLong();
}

qint64 DadosEstoque::almoxarifado(const QString& descricao) {
    return db_
        .scalar(QStringLiteral("insert into almoxarifados (idinstituicao, descricao, iddepartamento, "
                               "idresponsavel) values (?, ?, ?, ?) returning id"),
                {instituicao, descricao, departamento, funcionario})
        .toLongLong();
}

qint64 DadosEstoque::notaEntrada(qint64 almoxarifado) {
    // numero_ is shared with notaSaida: an incoming note followed by an outgoing one get numbers 1
    // and 2.
    return db_
        .scalar(QStringLiteral("insert into notas_entrada (idtipo, idalmoxarifado, idorigem, numero, data) "
                               "values (0, ?, 0, ?, ?) returning id"),
                {almoxarifado, ++numero_, QDate(2024, 3, 1)})
        .toLongLong();
}

qint64 DadosEstoque::entrada(qint64 nota, qint64 item, const QString& quantidade, const QString& valor) {
    // Quantity and value arrive as text and are cast to numeric(18,4) in the statement, so "1.5"
    // is stored exactly rather than through a double.
    return db_
        .scalar(
            QStringLiteral("insert into itens_nota_entrada (idnotaentrada, iditem, quantidade, valor) "
                           "values (?, ?, cast(? as numeric(18,4)), cast(? as numeric(18,4))) returning id"),
            {nota, item, quantidade, valor})
        .toLongLong();
}

qint64 DadosEstoque::notaSaida(qint64 almoxarifado, int tipo, qint64 destino) {
    return db_
        .scalar(QStringLiteral("insert into notas_saida (idtipo, idalmoxarifado, iddestino, numero, data) "
                               "values (?, ?, ?, ?, ?) returning id"),
                {tipo, almoxarifado, destino, ++numero_, QDate(2024, 3, 2)})
        .toLongLong();
}

QString DadosEstoque::quantidade(qint64 item, qint64 almoxarifado) {
    const QString valor = texto(QStringLiteral("select cast(quantidade as varchar(30)) from saldo_item where "
                                               "iditem = ? and idalmoxarifado = ?"),
                                {item, almoxarifado});
    // A missing saldo_item row or a null quantity arrives here as a null string and becomes "-".
    return valor.isNull() ? QStringLiteral("-") : valor;
}

QString DadosEstoque::valorTotal(qint64 item, qint64 almoxarifado) {
    const QString valor = texto(QStringLiteral("select cast(valortotal as varchar(30)) from saldo_item where "
                                               "iditem = ? and idalmoxarifado = ?"),
                                {item, almoxarifado});
    return valor.isNull() ? QStringLiteral("-") : valor;
}

QString DadosEstoque::texto(const QString& sql, const QVariantList& params) {
    const QVariant valor = db_.scalar(sql, params);
    // Null stays a null QString, distinct from an empty one, so callers can tell that no value
    // exists.
    return valor.isNull() ? QString() : valor.toString();
}

QString DadosEstoque::recusa(const std::function<void()>& acao) {
    // Only AppError is caught; any other exception reaches the caller.
    try {
        acao();
    } catch (const AppError& erro) {
        return Funcoes::ExtraiMensagem(erro.message());
    }
    // Empty means the action raised nothing.
    return {};
}
