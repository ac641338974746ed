/*
 * Checks the registry tables' schema by running SQL through the project's Database class against
 * the database that TestDatabase provides. initTestCase commits a fixture once, and every later
 * case names those rows through tokens that expand() turns into subselects by business number.
 * inserts runs the data rows' statements and expects the last one to pass, or to fail with an
 * AppError whose message contains a constraint or column name. reads compares the text of a
 * query's first value after the statements run. The other two cases bind a quoted, accented text,
 * and race two connections over one department code while a third connection watches.
 */
#include "core/base/AppError.h"
#include "core/data/Database.h"
#include "core/data/Transaction.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>
#include <atomic>
#include <thread>

namespace {

// Rows every case may lean on, committed once (the banks come with the database). Cases name them by
// their business numbers, so that no statement needs an id from outside.
const QStringList fixture = {
    QStringLiteral("insert into instituicoes (codigo, razao, nome) values (901, 'Prefeitura A', 'A')"),
    QStringLiteral("insert into instituicoes (codigo, razao, nome) values (902, 'Prefeitura B', 'B')"),
    QStringLiteral("insert into tipo_grupo_itens (descricao) values ('Limpeza')"),
    QStringLiteral("insert into tipo_fornecedor (descricao) values ('Atacado')"),
    QStringLiteral("insert into niveis_salariais (idinstituicao, descricao, valor) values "
                   "((select id from instituicoes where codigo = 901), 'Nível I', 2500.75)"),
    QStringLiteral("insert into tipo_cargo (idinstituicao, descricao, idnivelsalarial) values "
                   "((select id from instituicoes where codigo = 901), 'Motorista', "
                   "(select id from niveis_salariais where descricao = 'Nível I'))"),
    QStringLiteral("insert into departamentos (idinstituicao, codigo, descricao) values "
                   "((select id from instituicoes where codigo = 901), 1, 'Almoxarifado')"),
    QStringLiteral("insert into funcionarios (idinstituicao, codigo, nome, cpf) values "
                   "((select id from instituicoes where codigo = 901), 1, 'Maria Souza', '111.444.777-35')"),
    QStringLiteral("insert into fornecedores (codigo, razao, nome, cnpj) values "
                   "(1, 'Papelaria Central Ltda', 'Central', '11.222.333/0001-81')"),
    QStringLiteral("insert into itens (codigo, descricao, unidade) values (1, 'Caneta azul', 'UN')"),
};

// Short forms of the fixture's ids inside the cases' statements.
QString expand(QString sql) {
    // Plain text replacement, so any occurrence is swapped, even inside a quoted literal. For
    // example, "values (:I1, 3)" becomes "values ((select id from instituicoes where codigo =
    // 901), 3)". Each subselect must find exactly one fixture row.
    sql.replace(QStringLiteral(":I1"), QStringLiteral("(select id from instituicoes where codigo = 901)"));
    sql.replace(QStringLiteral(":I2"), QStringLiteral("(select id from instituicoes where codigo = 902)"));
    sql.replace(QStringLiteral(":F1"),
                QStringLiteral("(select id from funcionarios where nome = 'Maria Souza')"));
    sql.replace(QStringLiteral(":S1"),
                QStringLiteral("(select id from fornecedores where razao = 'Papelaria Central Ltda')"));
    return sql;
}

// inst goes into the SQL unquoted, so it may be a token such as ":I1" or a literal id such as
// "-5". The name goes between single quotes as given, so the rows pass only names without an
// apostrophe. Texts with quotes are tested through bound values in quotesAndAccentsRoundTrip.
QString dept(const QString& inst, int codigo, const QString& descricao) {
    return QStringLiteral(
               "insert into departamentos (idinstituicao, codigo, descricao) values (%1, %2, '%3')")
        .arg(inst)
        .arg(codigo)
        .arg(descricao);
}
// Leaves cpf out, so the fixture's CPF is never repeated by accident. Status is left out too, so
// the column default applies.
QString func(const QString& inst, int codigo, const QString& nome) {
    return QStringLiteral("insert into funcionarios (idinstituicao, codigo, nome) values (%1, %2, '%3')")
        .arg(inst)
        .arg(codigo)
        .arg(nome);
}
// The two-argument arg fills %1 and %2 in one pass, so a percent sign inside razao is not scanned
// again. The supplier's code is left out of the statement.
QString forn(const QString& razao, const QString& cnpj) {
    return QStringLiteral("insert into fornecedores (razao, cnpj) values ('%1', '%2')").arg(razao, cnpj);
}
// The first arg fills %1 with the code. The two-argument call then fills the lowest markers left,
// %2 and %3, in one pass.
QString item(int codigo, const QString& descricao, const QString& unidade) {
    return QStringLiteral("insert into itens (codigo, descricao, unidade) values (%1, '%2', '%3')")
        .arg(codigo)
        .arg(descricao, unidade);
}
// Builds an insert for either account table. For example, ("contas_funcionario", ":F1", 1,
// "0001-9", 1, "123-4") gives "insert into contas_funcionario (idfuncionario, codbanco, agencia,
// tipoconta, conta) values (:F1, 1, '0001-9', 1, '123-4')".
QString conta(const QString& tabela, const QString& dono, int banco, const QString& agencia, int tipo,
              const QString& numero) {
    // Only the exact name contas_funcionario gets idfuncionario. Any other table name gets
    // idfornecedor.
    const QString coluna = tabela == QStringLiteral("contas_funcionario") ? QStringLiteral("idfuncionario")
                                                                          : QStringLiteral("idfornecedor");
    // %1 to %3 are filled together. Each later single arg then takes the lowest marker left: bank
    // %4, branch %5, type %6, number %7.
    return QStringLiteral(
               "insert into %1 (%2, codbanco, agencia, tipoconta, conta) values (%3, %4, '%5', %6, '%7')")
        .arg(tabela, coluna, dono)
        .arg(banco)
        .arg(agencia)
        .arg(tipo)
        .arg(numero);
}

// Tokens handed to the helpers stay unexpanded inside the row data until inserts or reads passes
// the whole statement through expand().
const QString I1 = QStringLiteral(":I1");
const QString I2 = QStringLiteral(":I2");

} // namespace

// The registries' tables as the database keeps them: defaults, the uniqueness each registry asks for
// in its own scope (active rows, an institution, the whole table), the references that refuse or
// follow a removal, and the list views with the texts they add. Every case runs in a transaction
// that is rolled back, over the committed fixture.
class TestRegistriesSchema : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any case. The fixture is committed here, so each case's own transaction
    // sees it and leaves it in place.
    void initTestCase() {
        db_.open(base_.embedded());
        Transaction t(db_);
        // Order matters. Later fixture rows look up earlier ones by subselect, as the position
        // does with the salary level 'Nível I' and the employee does with institution 901.
        for (const QString& sql : fixture)
            db_.exec(sql);
        t.commit();
    }

    // The statements before the last must all pass; the last one must pass or be refused.
    // The statements before the last must all pass; the last one must pass, or be refused by the named
    // constraint or column.
    void inserts_data() {
        // An empty refusedBy means the last statement must pass. Otherwise the error message only
        // has to contain the text. A prefix such as "UQ_" or "FK_" therefore accepts any unique or
        // foreign key, and a column name such as "IDINSTITUICAO" matches a refusal that names that
        // column.
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("refusedBy");

        // departments: code and name unique among the institution's active departments
        QTest::newRow("dept: a new code") << QStringList{dept(I1, 2, "Compras")} << "";
        // The fixture already has department code 1 in institution 901, so the same code in the
        // same institution is refused.
        QTest::newRow("dept: code taken") << QStringList{dept(I1, 1, "Compras")} << "UQ_DEPARTAMENTOS_CODIGO";
        QTest::newRow("dept: code of another institution") << QStringList{dept(I2, 1, "Compras")} << "";
        // Setting status to 0 marks the fixture department deleted. Its code is then free for a
        // new active row.
        QTest::newRow("dept: code of a deleted one")
            << QStringList{"update departamentos set status = 0 where codigo = 1", dept(I1, 1, "Compras")}
            << "";
        QTest::newRow("dept: name taken")
            << QStringList{dept(I1, 2, "Almoxarifado")} << "UQ_DEPARTAMENTOS_DESCRICAO";
        // A trailing blank is still refused, so the key treats "Almoxarifado " and "Almoxarifado"
        // as equal.
        QTest::newRow("dept: name taken, trailing blank")
            << QStringList{dept(I1, 2, "Almoxarifado ")} << "UQ_DEPARTAMENTOS_DESCRICAO";
        // Names differing only in letter case pass, so the key on the name is case sensitive.
        QTest::newRow("dept: name in small letters") << QStringList{dept(I1, 2, "almoxarifado")} << "";
        QTest::newRow("dept: name of another institution") << QStringList{dept(I2, 2, "Almoxarifado")} << "";
        QTest::newRow("dept: name of a deleted one")
            << QStringList{"update departamentos set status = 0 where codigo = 1",
                           dept(I1, 2, "Almoxarifado")}
            << "";
        // The deleted department's code is taken by a new row. Reactivating the old row must then
        // collide with the new one on the code key.
        QTest::newRow("dept: restoring over a code taken meanwhile")
            << QStringList{"update departamentos set status = 0 where codigo = 1", dept(I1, 1, "Compras"),
                           "update departamentos set status = 1 where descricao = 'Almoxarifado'"}
            << "UQ_DEPARTAMENTOS_CODIGO";
        QTest::newRow("dept: changed to another's code")
            << QStringList{dept(I1, 2, "Compras"), "update departamentos set codigo = 1 where codigo = 2"}
            << "UQ_DEPARTAMENTOS_CODIGO";
        // Updating a row to the code and name it already holds must not trip its own unique keys.
        QTest::newRow("dept: saved again with its own code and name")
            << QStringList{"update departamentos set codigo = 1, descricao = 'Almoxarifado' where codigo = 1"}
            << "";
        QTest::newRow("dept: without an institution")
            << QStringList{"insert into departamentos (codigo, descricao) values (3, 'Obras')"}
            << "IDINSTITUICAO";
        // The literal id -5 belongs to no institution, so the foreign key refuses it.
        QTest::newRow("dept: unknown institution")
            << QStringList{dept("-5", 3, "Obras")} << "FK_DEPARTAMENTOS_INSTITUICAO";
        QTest::newRow("dept: without a name")
            << QStringList{"insert into departamentos (idinstituicao, codigo) values (:I1, 3)"}
            << "DESCRICAO";
        QTest::newRow("dept: responsible employee")
            << QStringList{"update departamentos set idresponsavel = :F1 where codigo = 1"} << "";
        QTest::newRow("dept: unknown responsible")
            << QStringList{"update departamentos set idresponsavel = -7 where codigo = 1"}
            << "FK_DEPARTAMENTOS_RESPONSAVEL";

        // employees: code and name unique among the institution's employees not deleted
        QTest::newRow("func: a new code") << QStringList{func(I1, 2, "João")} << "";
        QTest::newRow("func: code taken") << QStringList{func(I1, 1, "João")} << "UQ_FUNCIONARIOS_CODIGO";
        QTest::newRow("func: code of another institution") << QStringList{func(I2, 1, "João")} << "";
        QTest::newRow("func: name taken")
            << QStringList{func(I1, 2, "Maria Souza")} << "UQ_FUNCIONARIOS_NOME";
        QTest::newRow("func: name of another institution") << QStringList{func(I2, 2, "Maria Souza")} << "";
        QTest::newRow("func: code and name of a deleted one")
            << QStringList{"update funcionarios set status = 0 where codigo = 1", func(I1, 1, "Maria Souza")}
            << "";
        // A second active employee may carry the fixture's CPF. The schema holds no key on that
        // column.
        QTest::newRow("func: CPF of an active one is the window's to check")
            << QStringList{"insert into funcionarios (idinstituicao, codigo, nome, cpf) values "
                           "(:I1, 2, 'Outra Maria', '111.444.777-35')"}
            << "";
        QTest::newRow("func: without an institution")
            << QStringList{"insert into funcionarios (codigo, nome) values (2, 'João')"} << "IDINSTITUICAO";
        QTest::newRow("func: unknown department")
            << QStringList{"update funcionarios set iddepartamento = -3 where codigo = 1"}
            << "FK_FUNCIONARIOS_DEPARTAMENTO";
        // These subselects have no where clause. They rely on the fixture holding exactly one
        // position and one salary level.
        QTest::newRow("func: position and salary level")
            << QStringList{"update funcionarios set idtipocargo = (select id from tipo_cargo), "
                           "idnivelsalarial = (select id from niveis_salariais) where codigo = 1"}
            << "";

        // positions: name unique within the institution over all rows; removing one in use is refused
        QTest::newRow("cargo: name taken")
            << QStringList{"insert into tipo_cargo (idinstituicao, descricao) values (:I1, 'Motorista')"}
            << "UQ_TIPO_CARGO_DESCRICAO";
        QTest::newRow("cargo: name of another institution")
            << QStringList{"insert into tipo_cargo (idinstituicao, descricao) values (:I2, 'Motorista')"}
            << "";
        // Once the employee points at the position, deleting every position is refused by the
        // employee's foreign key.
        QTest::newRow("cargo: removing one in use")
            << QStringList{"update funcionarios set idtipocargo = (select id from tipo_cargo) where codigo = "
                           "1",
                           "delete from tipo_cargo"}
            << "FK_FUNCIONARIOS_CARGO";
        // Nothing points at the fixture position here, so deleting it passes.
        QTest::newRow("cargo: removing one not in use") << QStringList{"delete from tipo_cargo"} << "";
        QTest::newRow("nivel: without a value")
            << QStringList{"insert into niveis_salariais (idinstituicao, descricao) values (:I1, 'Nível II')"}
            << "VALOR";

        // bank accounts: one account of one owner, whoever it is; the bank must exist
        QTest::newRow("conta: a new one")
            << QStringList{conta("contas_funcionario", ":F1", 1, "0001-9", 1, "123-4")} << "";
        // The same bank, branch, type and number under a second employee is refused. The key
        // covers the account data alone, whoever the owner is.
        QTest::newRow("conta: the same for another employee")
            << QStringList{conta("contas_funcionario", ":F1", 1, "0001-9", 1, "123-4"), func(I1, 2, "João"),
                           conta("contas_funcionario", "(select id from funcionarios where nome = 'João')", 1,
                                 "0001-9", 1, "123-4")}
            << "UQ_CONTAS_FUNCIONARIO";
        // Only the account type differs (51 against 1), and that is enough for the second row to
        // pass.
        QTest::newRow("conta: another variation")
            << QStringList{conta("contas_funcionario", ":F1", 1, "0001-9", 1, "123-4"),
                           conta("contas_funcionario", ":F1", 1, "0001-9", 51, "123-4")}
            << "";
        QTest::newRow("conta: unknown bank")
            << QStringList{conta("contas_funcionario", ":F1", 999, "1", 1, "2")}
            << "FK_CONTAS_FUNCIONARIO_BANCO";
        QTest::newRow("conta: without a branch")
            << QStringList{"insert into contas_funcionario (idfuncionario, codbanco, tipoconta, conta) "
                           "values (:F1, 1, 1, '2')"}
            << "AGENCIA";
        QTest::newRow("conta forn: the same twice")
            << QStringList{conta("contas_fornecedor", ":S1", 104, "10", 13, "99"),
                           conta("contas_fornecedor", ":S1", 104, "10", 13, "99")}
            << "UQ_CONTAS_FORNECEDOR";
        // The employee and supplier account tables keep separate keys, so the same number may
        // appear in both.
        QTest::newRow("conta forn: the employee's account number is another's")
            << QStringList{conta("contas_funcionario", ":F1", 104, "10", 13, "99"),
                           conta("contas_fornecedor", ":S1", 104, "10", 13, "99")}
            << "";

        // suppliers: company name and document unique among the active ones
        QTest::newRow("forn: a new one") << QStringList{forn("Gráfica Sul", "22.333.444/0001-05")} << "";
        QTest::newRow("forn: company name taken")
            << QStringList{forn("Papelaria Central Ltda", "22.333.444/0001-05")} << "UQ_FORNECEDORES_RAZAO";
        QTest::newRow("forn: company name of a deleted one")
            << QStringList{"update fornecedores set status = 0",
                           forn("Papelaria Central Ltda", "22.333.444/0001-05")}
            << "";
        QTest::newRow("forn: document taken")
            << QStringList{forn("Gráfica Sul", "11.222.333/0001-81")} << "UQ_FORNECEDORES_CNPJ";
        QTest::newRow("forn: document of a deleted one, not restored")
            << QStringList{"update fornecedores set status = 0", forn("Gráfica Sul", "11.222.333/0001-81")}
            << "";
        // Two suppliers with empty documents both pass, so the document key does not hold empty
        // texts against each other.
        QTest::newRow("forn: two empty documents")
            << QStringList{forn("Gráfica Sul", ""), forn("Gráfica Norte", "")} << "";
        // The trade name 'Central' repeats the fixture's, and it passes because only the company
        // name and document are unique.
        QTest::newRow("forn: a trade name taken")
            << QStringList{"insert into fornecedores (razao, nome, cnpj) values ('Outra', 'Central', '1')"}
            << "";
        // Reactivating the deleted supplier collides on the document with the row saved while it
        // was deleted.
        QTest::newRow("forn: restoring over a document taken meanwhile")
            << QStringList{"update fornecedores set status = 0", forn("Gráfica Sul", "11.222.333/0001-81"),
                           "update fornecedores set status = 1 where razao = 'Papelaria Central Ltda'"}
            << "UQ_FORNECEDORES_CNPJ";

        // items: code, and description with unit, unique among the active ones
        QTest::newRow("item: a new one") << QStringList{item(2, "Lápis", "UN")} << "";
        QTest::newRow("item: code taken") << QStringList{item(1, "Lápis", "UN")} << "UQ_ITENS_CODIGO";
        QTest::newRow("item: code of a deleted one")
            << QStringList{"update itens set status = 0", item(1, "Lápis", "UN")} << "";
        QTest::newRow("item: description and unit taken")
            << QStringList{item(2, "Caneta azul", "UN")} << "UQ_ITENS_DESCRICAO_UNIDADE";
        QTest::newRow("item: same description, another unit")
            << QStringList{item(2, "Caneta azul", "CX")} << "";
        QTest::newRow("item: description with a trailing blank")
            << QStringList{item(2, "Caneta azul ", "UN")} << "UQ_ITENS_DESCRICAO_UNIDADE";
        // "Caneta azulU" with "N" joins to the same text as "Caneta azul" with "UN" but passes.
        // The key compares the two columns, not their concatenation.
        QTest::newRow("item: pieces that join to the same text")
            << QStringList{item(2, "Caneta azulU", "N")} << "";
        QTest::newRow("item: description and unit of a deleted one")
            << QStringList{"update itens set status = 0", item(2, "Caneta azul", "UN")} << "";
        QTest::newRow("item: without a unit")
            << QStringList{"insert into itens (codigo, descricao) values (2, 'Lápis')"} << "UNIDADE";

        // code tables: description unique over the whole table, case counts; rows in use stay
        for (const char* tabela :
             {"tipo_grupo_itens", "tipo_fornecedor", "tipo_combustivel", "tipo_grupo_varudevuvu"}) {
            // arg fills only %1 with the table name. The %2 marker is left for the description
            // passed later.
            const QString insert = QStringLiteral("insert into %1 (descricao) values ('%2')").arg(tabela);
            QTest::addRow("%s: twice", tabela)
                << QStringList{insert.arg("Diesel"), insert.arg("Diesel")} << "UQ_";
            QTest::addRow("%s: in small letters", tabela)
                << QStringList{insert.arg("Diesel"), insert.arg("diesel")} << "";
            // Only the id is given, so the description is null and the refusal names that column.
            QTest::addRow("%s: without a description", tabela)
                << QStringList{QStringLiteral("insert into %1 (id) values (999)").arg(tabela)} << "DESCRICAO";
        }
        // The subselect assigns the single fixture group to every item. Deleting the group is then
        // refused.
        QTest::newRow("group: removing one in use")
            << QStringList{"update itens set idtipogrupoitens = (select id from tipo_grupo_itens)",
                           "delete from tipo_grupo_itens"}
            << "FK_ITENS_GRUPO";
        QTest::newRow("group: removing one not in use") << QStringList{"delete from tipo_grupo_itens"} << "";
        // The same check for supplier types: the single type is assigned to every supplier before
        // the delete.
        QTest::newRow("type: removing one in use")
            << QStringList{"update fornecedores set idtipofornecedor = (select id from tipo_fornecedor)",
                           "delete from tipo_fornecedor"}
            << "FK_FORNECEDORES_TIPO";

        // soft-deleted owners are kept, so nothing they own may vanish with them by accident
        QTest::newRow("dept: removing one an employee is in")
            << QStringList{"update funcionarios set iddepartamento = (select id from departamentos)",
                           "delete from departamentos"}
            << "FK_FUNCIONARIOS_DEPARTAMENTO";
        // The institution has departments, employees, salary levels and positions, so any foreign
        // key prefix is accepted.
        QTest::newRow("inst: removing one with departments")
            << QStringList{"delete from instituicoes where codigo = 901"} << "FK_";
        // Deleting an item that has a picture row passes, so the picture does not block its
        // owner's removal.
        QTest::newRow("item: removing one with a picture is the owner's")
            << QStringList{"insert into imagens_itens (iditem, ext) values ((select id from itens), '.jpg')",
                           "delete from itens"}
            << "";
    }
    // Every statement before the last runs outside the try. An AppError there escapes and fails
    // the case, so only the last statement may be refused.
    void inserts() {
        QFETCH(QStringList, statements);
        QFETCH(QString, refusedBy);
        Transaction t(db_);
        // With a single statement the loop runs no times. Every row supplies at least one
        // statement, and last() depends on that.
        for (int i = 0; i < statements.size() - 1; ++i)
            db_.exec(expand(statements.at(i)));
        QString error;
        try {
            db_.exec(expand(statements.last()));
        } catch (const AppError& e) {
            error = e.message();
        }
        // On a failure the message shows the captured error, so an unexpected refusal names its
        // constraint in the test log.
        if (refusedBy.isEmpty())
            QVERIFY2(error.isEmpty(), qPrintable(error));
        else
            QVERIFY2(error.contains(refusedBy),
                     qPrintable(error.isEmpty() ? QStringLiteral("taken") : error));
    }

    // After the statements, the query's first value as text.
    void reads_data() {
        // expected may hold {departamento} or {instituicao}. reads replaces them with ids from the
        // committed fixture, since the generated ids are not known when the rows are written.
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");

        // One label reused for four tables. addRow prefixes it with the table's short name through
        // %s.
        const QString nullStatus = QStringLiteral("status of an explicit null");
        // Inserting an explicit null status must still read back as 1 in each of the four
        // registries.
        QTest::addRow("dept: %s", qPrintable(nullStatus))
            << QStringList{"insert into departamentos (idinstituicao, codigo, descricao, status) values "
                           "(:I1, 7, 'X', null)"}
            << "select status from departamentos where codigo = 7"
            << "1";
        QTest::addRow("func: %s", qPrintable(nullStatus))
            << QStringList{"insert into funcionarios (idinstituicao, codigo, nome, status) values (:I1, 7, "
                           "'X', null)"}
            << "select status from funcionarios where codigo = 7"
            << "1";
        QTest::addRow("forn: %s", qPrintable(nullStatus))
            << QStringList{"insert into fornecedores (codigo, razao, status) values (7, 'X', null)"}
            << "select status from fornecedores where codigo = 7"
            << "1";
        QTest::addRow("item: %s", qPrintable(nullStatus))
            << QStringList{"insert into itens (codigo, descricao, unidade, status) values (7, 'X', 'UN', "
                           "null)"}
            << "select status from itens where codigo = 7"
            << "1";
        QTest::newRow("dept: status left out")
            << QStringList{} << "select status from departamentos where codigo = 1"
            << "1";
        // An explicit 0 is kept, so only a null is turned into 1.
        QTest::newRow("dept: status 0 stays 0")
            << QStringList{"insert into departamentos (idinstituicao, codigo, descricao, status) values "
                           "(:I1, 7, 'X', 0)"}
            << "select status from departamentos where codigo = 7"
            << "0";
        // Concatenation turns the numbers into text. The stock limits read back with four decimal
        // places, so the expected zeros are written as 0.0000.
        QTest::newRow("item: a new item's type and stock limits")
            << QStringList{}
            << "select idtipo || '/' || estoquemin || '/' || estoquemax from itens where codigo = 1"
            << "0/0.0000/0.0000";
        QTest::newRow("item: stock limits keep four places")
            << QStringList{"update itens set estoquemin = 2.5, estoquemax = 1234567.1234"}
            << "select estoquemin || '/' || estoquemax from itens"
            << "2.5000/1234567.1234";
        // A new account's pagamentos reads back as "False", and the view's cpagamentos as "Não".
        QTest::newRow("conta: not preferred unless marked")
            << QStringList{conta("contas_funcionario", ":F1", 1, "1", 1, "2")}
            << "select pagamentos || '/' || cpagamentos from ccontas_funcionario"
            << "False/Não";
        QTest::newRow("func: not on the payroll unless marked")
            << QStringList{} << "select emfolha from funcionarios"
            << "False";

        // the list views show the active rows only
        QTest::newRow("cdepartamentos: deleted left out")
            << QStringList{dept(I1, 2, "Compras"), "update departamentos set status = 0 where codigo = 1"}
            << "select list(descricao) from cdepartamentos"
            << "Compras";
        QTest::newRow("cfuncionarios: deleted left out")
            << QStringList{func(I1, 2, "João"), "update funcionarios set status = 0 where codigo = 1"}
            << "select list(nome) from cfuncionarios"
            << "João";
        QTest::newRow("cfornecedores: deleted left out")
            << QStringList{forn("Gráfica Sul", "1"), "update fornecedores set status = 0 where codigo = 1"}
            << "select list(razao) from cfornecedores"
            << "Gráfica Sul";
        QTest::newRow("citens: deleted left out")
            << QStringList{item(2, "Lápis", "UN"), "update itens set status = 0 where codigo = 1"}
            << "select list(descricao) from citens"
            << "Lápis";

        // and the texts they add
        QTest::newRow("cdepartamentos: responsible and institution")
            << QStringList{"update departamentos set idresponsavel = :F1"}
            << "select d.responsavel || '/' || i.codigo from cdepartamentos d join instituicoes i on i.id = "
               "d.idinstituicao"
            << "Maria Souza/901";
        // Every coded field is filled at once. The view turns the employee code 1 into '000001'
        // and the sex, marital status and city codes into the texts in the expected value.
        // {departamento} is replaced with the fixture department's id.
        QTest::newRow("cfuncionarios: the windows' texts")
            << QStringList{"update funcionarios set sexo = 'F', idestadocivil = 4, codnaturalidade = "
                           "3550308, "
                           "codcidade = 5300108, iddepartamento = (select id from departamentos), "
                           "idtipocargo = (select id from tipo_cargo), idnivelsalarial = (select id from "
                           "niveis_salariais)"}
            << "select ccodigo || '|' || sexo || '|' || estadocivil || '|' || naturalidade || '/' || nuf || "
               "'|' "
               "|| cidade || '/' || uf || '|' || departamento || '|' || cargo || '|' || nivelsalarial || '|' "
               "|| iddepartamento || '|' || status from cfuncionarios f "
               "where f.idinstituicao = :I1 and f.iddepartamento = (select id from departamentos)"
            << QStringLiteral("000001|Feminino|Viúvo(a)|São "
                              "Paulo/SP|Brasília/DF|Almoxarifado|Motorista|Nível I|{departamento}|1");
        // A lower-case 'm' still shows as "Masculino". Marital status id -1 gives a null text,
        // which coalesce turns into '-'.
        QTest::newRow("cfuncionarios: male, no marital status")
            << QStringList{"update funcionarios set sexo = 'm', idestadocivil = -1"}
            << "select sexo || '|' || coalesce(estadocivil, '-') from cfuncionarios"
            << "Masculino|-";
        // the texts carry no padding of the longest alternative
        QTest::newRow("cfuncionarios: sex alone")
            << QStringList{"update funcionarios set sexo = 'F'"} << "select sexo from cfuncionarios"
            << "Feminino";
        QTest::newRow("cfuncionarios: marital status alone")
            << QStringList{"update funcionarios set idestadocivil = 1"}
            << "select estadocivil from cfuncionarios"
            << "Casado(a)";
        // With no statements, the fixture item's default type already shows the consumable text.
        QTest::newRow("citens: type alone") << QStringList{} << "select tipo from citens"
                                            << "Material de consumo";
        QTest::newRow("ccontas_fornecedor: not preferred alone")
            << QStringList{conta("contas_fornecedor", ":S1", 104, "1", 1, "2")}
            << "select cpagamentos from ccontas_fornecedor"
            << "Não";
        // The code 1234567 comes back as is, while code 1 came back as '000001' in the case above.
        QTest::newRow("cfuncionarios: a long code as it is")
            << QStringList{"update funcionarios set codigo = 1234567"} << "select ccodigo from cfuncionarios"
            << "1234567";
        QTest::newRow("cfornecedores: type and cities")
            << QStringList{"update fornecedores set idtipofornecedor = (select id from tipo_fornecedor), "
                           "codcidade = 4106902, codcidaderesponsavel = 1505551"}
            << "select tipofornecedor || '|' || cidade || '/' || uf || '|' || cidaderesponsavel || '/' || "
               "ufresponsavel || '|' || status from cfornecedores"
            << "Atacado|Curitiba/PR|Pau D'Arco/PA|1";
        QTest::newRow("citens: consumable and group")
            << QStringList{"update itens set idtipogrupoitens = (select id from tipo_grupo_itens)"}
            << "select tipo || '|' || grupo from citens"
            << "Material de consumo|Limpeza";
        QTest::newRow("citens: permanent good")
            << QStringList{"update itens set idtipo = 1"} << "select tipo from citens"
            << "Bem permanente (roduvidiro)";
        QTest::newRow("citens: service")
            << QStringList{"update itens set idtipo = 2"} << "select tipo from citens"
            << "Serviço";
        // {instituicao} becomes the id of institution 901, so the case checks that the view
        // carries the owning institution's id.
        QTest::newRow("ctipo_cargo: salary level")
            << QStringList{}
            << "select descricao || '|' || nivelsalarial || '|' || idinstituicao from ctipo_cargo"
            << "Motorista|Nível I|{instituicao}";
        // The money column reads back as "2500.75" and keeps its two fixture decimals.
        QTest::newRow("niveis_salariais: money value")
            << QStringList{} << "select valor from niveis_salariais"
            << "2500.75";
        QTest::newRow("ccontas_funcionario: bank, owner, preferred")
            << QStringList{conta("contas_funcionario", ":F1", 1, "1", 1, "2"),
                           "update contas_funcionario set pagamentos = 'True'"}
            << "select banco || '|' || funcionario || '|' || cpagamentos from ccontas_funcionario"
            << "Banco do Brasil S.A.|Maria Souza|Sim";
        // The text 'FALSE' is accepted as a boolean, and the view then shows "Não".
        QTest::newRow("ccontas_fornecedor: bank, owner, FALSE")
            << QStringList{conta("contas_fornecedor", ":S1", 104, "1", 1, "2"),
                           "update contas_fornecedor set pagamentos = 'FALSE'"}
            << "select banco || '|' || fornecedor || '|' || cpagamentos from ccontas_fornecedor"
            << "CAIXA ECONOMICA FEDERAL|Papelaria Central Ltda|Não";
        // A soft-deleted employee's account still appears in the account view under the employee's
        // name.
        QTest::newRow("ccontas: a deleted owner's accounts stay")
            << QStringList{conta("contas_funcionario", ":F1", 1, "1", 1, "2"),
                           "update funcionarios set status = 0"}
            << "select count(*) from ccontas_funcionario where funcionario = 'Maria Souza'"
            << "1";
        // A hard delete of the employee row must remove its accounts and pictures with it.
        // rdb$database has a single row, so the sum comes back as one value.
        QTest::newRow("funcionarios: removing the row takes its accounts and pictures")
            << QStringList{conta("contas_funcionario", ":F1", 1, "1", 1, "2"),
                           "insert into imagens_funcionario (idfuncionario, ext) values (:F1, '.jpg')",
                           "delete from funcionarios"}
            << "select (select count(*) from contas_funcionario) + (select count(*) from "
               "imagens_funcionario) "
               "from rdb$database"
            << "0";
    }
    // The placeholders are resolved through db_ before the case's transaction opens, so they read
    // only committed fixture ids.
    void reads() {
        QFETCH(QStringList, statements);
        QFETCH(QString, query);
        QFETCH(QString, expected);
        expected.replace(QStringLiteral("{departamento}"),
                         scalar(QStringLiteral("select id from departamentos")));
        expected.replace(QStringLiteral("{instituicao}"),
                         scalar(QStringLiteral("select id from instituicoes where codigo = 901")));
        Transaction t(db_);
        for (const QString& sql : statements)
            db_.exec(expand(sql));
        // Only the first value of the query's result is compared, as text.
        QCOMPARE(db_.scalar(expand(query)).toString(), expected);
    }

    // Texts reach the columns whole, through bound values, come back through the views, and count as
    // the same key when saved again in the same scope.
    void quotesAndAccentsRoundTrip_data() {
        // insert saves the text, again saves it once more in the same scope, and read fetches it
        // back through a view or table.
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("read");
        QTest::newRow("item") << "insert into itens (codigo, descricao, unidade) values (5, ?, 'UN')"
                              << "insert into itens (codigo, descricao, unidade) values (6, ?, 'UN')"
                              << "select descricao from citens where codigo = 5";
        QTest::newRow("department")
            << "insert into departamentos (idinstituicao, codigo, descricao) values (:I1, 5, ?)"
            << "insert into departamentos (idinstituicao, codigo, descricao) values (:I1, 6, ?)"
            << "select descricao from cdepartamentos where codigo = 5";
        QTest::newRow("employee")
            << "insert into funcionarios (idinstituicao, codigo, nome) values (:I1, 5, ?)"
            << "insert into funcionarios (idinstituicao, codigo, nome) values (:I1, 6, ?)"
            << "select nome from cfuncionarios where codigo = 5";
        QTest::newRow("supplier") << "insert into fornecedores (codigo, razao) values (5, ?)"
                                  << "insert into fornecedores (codigo, razao) values (6, ?)"
                                  << "select razao from cfornecedores where codigo = 5";
        // A position has no code, so insert and again are the same statement. Institution 902 is
        // used because it holds no positions in the fixture.
        QTest::newRow("position") << "insert into tipo_cargo (idinstituicao, descricao) values (:I2, ?)"
                                  << "insert into tipo_cargo (idinstituicao, descricao) values (:I2, ?)"
                                  << "select descricao from ctipo_cargo where idinstituicao = :I2";
        // Code tables have no list view here, so the table is read directly and the row is found
        // by the text's opening word.
        QTest::newRow("code table")
            << "insert into tipo_combustivel (descricao) values (?)"
            << "insert into tipo_combustivel (descricao) values (?)"
            << "select descricao from tipo_combustivel where descricao starting with 'Cano'";
    }
    void quotesAndAccentsRoundTrip() {
        QFETCH(QString, insert);
        QFETCH(QString, again);
        QFETCH(QString, read);
        // Holds a double quote, an apostrophe, a U+00B4 acute accent and accented letters. Each
        // case passes it as a bound value, so the SQL text never has to quote it.
        const QString texto = QStringLiteral("Cano 1/2\" d'água D\u00B4Ávila ção");
        Transaction t(db_);
        db_.exec(expand(insert), {texto});
        QCOMPARE(db_.scalar(expand(read)).toString(), texto);
        // The second save uses another code, where a code exists, but the same text. It must
        // throw, so the bound text counts as the same key.
        QVERIFY_THROWS_EXCEPTION(AppError, db_.exec(expand(again), {texto}));
    }

    // Two terminals saving the same department code at once: the second waits for the first and is
    // refused once it commits, so only one active row holds the code.
    void concurrentSaveOfTheSameCode() {
        // The first transaction inserts code 500 in institution 902 and holds the row uncommitted.
        const QString insert = expand(dept(I2, 500, "Simultâneo"));
        Transaction first(db_);
        db_.exec(insert);

        // Atomic because the polling loop reads it while the thread writes it.
        std::atomic<bool> done{false};
        QString secondError;
        // The thread opens its own connection and tries the same code under a different name. It
        // cannot finish while the first insert is uncommitted.
        std::thread second([&] {
            Database other(QStringLiteral("outro-terminal"));
            other.open(base_.embedded());
            try {
                Transaction t(other);
                other.exec(expand(dept(I2, 500, "Simultâneo 2")));
                t.commit();
            } catch (const AppError& e) {
                // Written only by the thread. The test reads it after join().
                secondError = e.message();
            }
            other.close();
            done = true;
        });

        // A third connection, so the watch query does not run inside the first connection's open
        // transaction.
        Database monitor(QStringLiteral("monitor"));
        monitor.open(base_.embedded());
        // Counts statements of other connections whose text contains 'Simultâneo 2' and whose
        // mon$state is 1.
        const QString waiting = QStringLiteral(
            "select count(*) from mon$statements where mon$attachment_id <> current_connection "
            "and mon$state = 1 and mon$sql_text containing 'Simultâneo 2'");
        // Polls for up to 20000 ms until the thread has finished or its statement is seen. This
        // order makes the commit below happen while the second insert is waiting.
        QTRY_VERIFY_WITH_TIMEOUT(done || monitor.scalar(waiting).toInt() > 0, 20000);
        // Committing releases the second connection, which is then refused on the code key.
        first.commit();
        // join() comes before secondError is read, so the thread's write is complete.
        second.join();
        monitor.close();

        QVERIFY2(secondError.contains(QStringLiteral("UQ_DEPARTAMENTOS_CODIGO")), qPrintable(secondError));
        // The first row was committed, so code 500 stays in the database after this case, and the
        // count reads 1.
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from departamentos where codigo = 500")).toInt(),
                 1);
    }

private:
    // Reads the first value of a statement on db_ as text. reads uses it to resolve its
    // placeholders.
    QString scalar(const QString& sql) { return db_.scalar(sql).toString(); }

    // base_ supplies the database that both db_ and the extra connections open through embedded().
    TestDatabase base_;
    Database db_;
};

// Runs the tests without a GUI application. The moc include below builds the Q_OBJECT class
// declared in this file.
QTEST_GUILESS_MAIN(TestRegistriesSchema)
#include "tst_RegistriesSchema.moc"
