/*
 * Sets up the rows that the incoming-note window tests need, on top of the module's test session,
 * which supplies the institution id. The constructor chains its inserts: the department feeds the
 * employee, and both feed the Central stockroom. The later helpers store notes and lines directly
 * without the window. limpa empties the note and stock tables.
 */
#include "tests/support/DadosNotasEntrada.h"

#include "core/data/Database.h"
#include "tests/support/SessaoTeste.h"

DadosNotasEntrada::DadosNotasEntrada(Database& db, const QString& pasta, const QString& modulo) : db_(db) {
    instituicao = SessaoTeste::abre(db_, pasta, modulo);
    // The department's id is needed only here, to link the employee and Central.
    const qint64 departamento =
        db_.scalar(
               QStringLiteral("insert into departamentos (idinstituicao, codigo, descricao) values (?, 1, "
                              "'Almoxarifado') returning id"),
               {instituicao})
            .toLongLong();
    funcionario = db_.scalar(QStringLiteral("insert into funcionarios (idinstituicao, codigo, nome, "
                                            "iddepartamento) values (?, 1, 'Ana', ?) returning id"),
                             {instituicao, departamento})
                      .toLongLong();
    central =
        db_.scalar(QStringLiteral("insert into almoxarifados (idinstituicao, descricao, iddepartamento, "
                                  "idresponsavel) values (?, 'Central', ?, ?) returning id"),
                   {instituicao, departamento, funcionario})
            .toLongLong();
    fornecedor =
        db_.scalar(QStringLiteral(
                       "insert into fornecedores (codigo, razao) values (1, 'Ferragens Silva') returning id"))
            .toLongLong();
    parafuso = item(1, QStringLiteral("Parafuso"));
}

qint64 DadosNotasEntrada::almoxarifado(qint64 idInstituicao, const QString& descricao) {
    // Copies Central's department and responsible through insert-select, so a stockroom in another
    // institution still names Central's department and employee.
    return db_
        .scalar(QStringLiteral("insert into almoxarifados (idinstituicao, descricao, iddepartamento, "
                               "idresponsavel) select ?, ?, iddepartamento, idresponsavel from almoxarifados "
                               "where id = ? returning id"),
                {idInstituicao, descricao, central})
        .toLongLong();
}

qint64 DadosNotasEntrada::item(int codigo, const QString& descricao) {
    // The caller chooses the code, unlike DadosEstoque::item, which takes the next free one.
    return db_
        .scalar(
            QStringLiteral("insert into itens (codigo, idtipo, descricao, unidade) values (?, 0, ?, 'UN') "
                           "returning id"),
            {codigo, descricao})
        .toLongLong();
}

qint64 DadosNotasEntrada::nota(int tipo, qint64 numero, qint64 origem, const QDate& data,
                               qint64 idAlmoxarifado) {
    // An idAlmoxarifado of zero or less picks Central.
    return db_
        .scalar(QStringLiteral(
                    "insert into notas_entrada (idtipo, idalmoxarifado, idorigem, numero, data) values "
                    "(?, ?, ?, ?, ?) returning id"),
                {tipo, idAlmoxarifado > 0 ? idAlmoxarifado : central, origem, numero, data})
        .toLongLong();
}

qint64 DadosNotasEntrada::linha(qint64 idNota, qint64 idItem, const QString& quantidade,
                                const QString& valor) {
    // Quantity and value are cast from text to numeric(18,4) in the statement, so they are stored
    // exactly as written.
    return db_
        .scalar(
            QStringLiteral("insert into itens_nota_entrada (idnotaentrada, iditem, quantidade, valor) values "
                           "(?, ?, cast(? as numeric(18,4)), cast(? as numeric(18,4))) returning id"),
            {idNota, idItem, quantidade, valor})
        .toLongLong();
}

void DadosNotasEntrada::limpa() {
    // Each line table is emptied before the note table whose ids it names, and saldo_item goes
    // last.
    for (const char* tabela :
         {"itens_nota_saida", "notas_saida", "itens_nota_entrada", "notas_entrada", "saldo_item"})
        db_.exec(QStringLiteral("delete from ") + QLatin1String(tabela));
}
