/*
 * Exercises the purchase-order side of requisitions against an embedded database: importing a
 * requisition's lines into an order, creating a new order from one, refusing one, and the number a
 * new order gets. Each test starts from emptied tables and a fresh DadosEstoque and
 * DocumentosCompra pair, which create the institution, stockroom, employee and documents, and the
 * small helpers below delegate to them. A document's lines are written as space-separated
 * item:quantity:value triples and a requisition's link as status/order id, so a whole state
 * compares as one string. Results are read back from the tables, including the newest row of
 * acessos, the audit log.
 */
#include "core/app/DM.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "tests/support/DadosEstoque.h"
#include "tests/support/DocumentosCompra.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"
#include "warehouse/RequisicaoCompra.h"

#include <QtTest>
#include <memory>

// What a purchase order does to requisitions, on a real database: the lines taken over (replaced, not
// added), the link, the refusal, each with its audit row and all or nothing.
class TestRequisicaoCompra : public QObject {
    Q_OBJECT

private:
    // All SQL in these tests goes through the connection held by the TDM member dm_.
    Database& db() { return dm_.ZConnection1; }
    QString texto(const QString& sql, const QVariantList& params = {}) { return dados_->texto(sql, params); }
    qint64 requisicao(int numero, const QString& linhas) { return docs_->requisicao(numero, linhas); }
    qint64 compra(int numero, const QString& linhas = {}) { return docs_->compra(numero, linhas); }
    QString linhas(qint64 compra) { return docs_->linhas(compra); }
    QString vinculo(qint64 requisicao) { return docs_->vinculo(requisicao); }
    // Reads the requisition as the code under test receives it; an empty result throws, so a test
    // fails at once instead of going on with a missing row. The copy is taken at the time of the
    // call, so a row changed afterwards leaves it stale, which encerradaEmOutroTerminal relies on.
    RequisicaoCompra::Requisicao le(qint64 id) {
        const auto lida = RequisicaoCompra::le(id);
        if (!lida)
            throw AppError(QStringLiteral("requisição sumiu"));
        return *lida;
    }
    // Counts every audit row; tests compare it before and after an action to show that a refused
    // action logged nothing.
    int acessos() { return db().scalar(QStringLiteral("select count(*) from acessos")).toInt(); }

private Q_SLOTS:
    // The database is opened and the session started once for all tests; only the rows are reset
    // per test.
    void initTestCase() {
        db().open(base_.embedded());
        SessaoTeste::entra(db(), folder_.path());
    }
    // Runs before each test: each table of lines is emptied ahead of the header it belongs to, and
    // the documents ahead of the registries they use, then the fixtures are rebuilt on the empty
    // tables.
    void init() {
        for (const char* tabela :
             {"acessos", "itens_requisicao", "requisicoes", "itens_compra", "compras", "fornecedores",
              "itens", "almoxarifados", "funcionarios", "departamentos", "instituicoes"})
            db().exec(QStringLiteral("delete from ") + QLatin1String(tabela));
        dados_ = std::make_unique<DadosEstoque>(db());
        docs_ = std::make_unique<DocumentosCompra>(db(), *dados_);
        // The code under test takes the current institution from this global, so it has to match
        // the fixture's institution before any order is numbered.
        DM1::IDInstituicao = int(dados_->instituicao);
    }

    // Requisitions imported one after the other into an order: an item the order has takes the last
    // requisition's quantity and value; the others come as new lines.
    void importa_data() {
        QTest::addColumn<QString>("antes");        // the order's lines before
        QTest::addColumn<QStringList>("importar"); // the requisitions' lines, imported in this order
        QTest::addColumn<QString>("depois");
        // Each line arrives with its quantity and value shown at four decimals.
        QTest::newRow("into an empty order")
            << "" << QStringList{"P:10:2.5 C:1:100"} << "P:10.0000:2.5000 C:1.0000:100.0000";
        // Importing the same requisition again replaces its lines with themselves, so nothing
        // doubles.
        QTest::newRow("the same requisition twice")
            << "" << QStringList{"P:10:2.5 C:1:100", "P:10:2.5 C:1:100"}
            << "P:10.0000:2.5000 C:1.0000:100.0000";
        // Worked case: P is on both, so after the second import P holds 4 at 3 from the later
        // requisition, C keeps 1 at 100 from the first, and S is appended after them.
        QTest::newRow("two requisitions sharing an item")
            << "" << QStringList{"P:10:2.5 C:1:100", "P:4:3 S:2:7"}
            << "P:4.0000:3.0000 C:1.0000:100.0000 S:2.0000:7.0000";
        // The order's own C:5:90 is replaced by 2 at 95.1234, while its S line, absent from the
        // requisition, is untouched.
        QTest::newRow("an item the order had")
            << "C:5:90 S:1:1" << QStringList{"C:2:95.1234"} << "C:2.0000:95.1234 S:1.0000:1.0000";
        // Within one requisition the later line of an item wins, so P:1:1 then P:3:2 leaves a
        // single line P:3:2.
        QTest::newRow("an item twice in one requisition")
            << "" << QStringList{"P:1:1 P:3:2"} << "P:3.0000:2.0000";
        // An empty requisition leaves the lines as they were, yet the test body still expects it
        // linked and audited like the others.
        QTest::newRow("a requisition without lines") << "C:5:90" << QStringList{""} << "C:5.0000:90.0000";
    }
    void importa() {
        QFETCH(QString, antes);
        QFETCH(QStringList, importar);
        QFETCH(QString, depois);
        // Order number 7 is the one every audit text below names.
        const qint64 ordem = compra(7, antes);
        QList<qint64> requisicoes;
        for (const QString& linhas : importar) {
            // Requisitions are numbered 1, 2, … in import order, so the last one's number equals
            // the list's size, which the audit text check uses.
            requisicoes << requisicao(int(requisicoes.size()) + 1, linhas);
            // Each is imported right after it is created, with the link requested.
            RequisicaoCompra::importa(ordem, le(requisicoes.last()), true);
        }
        QCOMPARE(linhas(ordem), depois);
        // Every imported requisition ends attended (status 2) and linked to this order, the
        // earlier ones as well as the last.
        for (qint64 id : requisicoes)
            QCOMPARE(vinculo(id), QStringLiteral("2/") + QString::number(ordem));
        // Only the last import's audit row is checked.
        QCOMPARE(
            texto(QStringLiteral("select first 1 descricao from acessos order by id desc")),
            QStringLiteral("Importou os itens da requisição \"%1\" para a ordem de compra \"7\" - Requisição "
                           "vinculada à ordem de compra")
                .arg(requisicoes.size()));
    }

    // Two requisitions imported into one order, its total, then the order deleted: its lines go and the
    // requisitions it attended are open again, linked to nothing.
    void importaTotalExclui() {
        // The order starts without lines, so its lines come only from the imports.
        const qint64 ordem = compra(1);
        const qint64 primeira = requisicao(1, QStringLiteral("P:10:2.5 C:1:100"));
        const qint64 segunda = requisicao(2, QStringLiteral("P:4:3 S:2:7.25"));
        const qint64 recusada = requisicao(3, QStringLiteral("P:1:1"));
        // Worked total: after the three imports P is 1 at 1 (the third requisition's), C is 1 at
        // 100 and S is 2 at 7.25, so the sum is 1 + 100 + 14.5 = 115.5, shown by the database with
        // eight decimals. The refusal afterwards changes the requisition's status only, not the
        // order's lines.
        RequisicaoCompra::importa(ordem, le(primeira), true);
        RequisicaoCompra::importa(ordem, le(segunda), true);
        RequisicaoCompra::importa(ordem, le(recusada), true);
        RequisicaoCompra::recusa(le(recusada));
        QCOMPARE(texto(QStringLiteral("select cast(sum(quantidade * valor) as varchar(30)) from itens_compra "
                                      "where idcompra = ?"),
                       {ordem}),
                 QStringLiteral("115.50000000"));
        // The order is deleted by plain SQL, so reopening the requisitions and removing the lines
        // is done inside the database, not by RequisicaoCompra.
        db().exec(QStringLiteral("delete from compras where id = ?"), {ordem});
        QCOMPARE(vinculo(primeira), QStringLiteral("1/0"));
        QCOMPARE(vinculo(segunda), QStringLiteral("1/0"));
        // A refused requisition stays refused.
        QCOMPARE(vinculo(recusada), QStringLiteral("3/0"));
        // No line is left in the whole table, since this was the only order.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from itens_compra")).toInt(), 0);
    }

    // Without the link the lines come all the same and the requisition keeps its order; with it, a
    // requisition of order A imported into B is B's.
    void vinculo_data() {
        QTest::addColumn<bool>("vincula");
        QTest::addColumn<bool>("deB"); // linked to B afterwards (else still A's)
        QTest::newRow("relinked") << true << true;
        QTest::newRow("kept") << false << false;
    }
    // Both runs first link the requisition to A, then import it into B with or without the link.
    void vinculo() {
        QFETCH(bool, vincula);
        QFETCH(bool, deB);
        const qint64 a = compra(1);
        const qint64 b = compra(2);
        const qint64 id = requisicao(1, QStringLiteral("C:1:100"));
        RequisicaoCompra::importa(a, le(id), true);
        RequisicaoCompra::importa(b, le(id), vincula);
        // The status stays 2 in both runs; only the linked order's id differs.
        QCOMPARE(vinculo(id), QStringLiteral("2/") + QString::number(deB ? b : a));
        // B gets the lines whether or not the link moves.
        QCOMPARE(linhas(b), QStringLiteral("C:1.0000:100.0000"));
        // The link's part of the audit text is there only when the link was asked for.
        QCOMPARE(texto(QStringLiteral("select first 1 descricao from acessos order by id desc")),
                 QStringLiteral("Importou os itens da requisição \"1\" para a ordem de compra \"2\"") +
                     (vincula ? QStringLiteral(" - Requisição vinculada à ordem de compra") : QString()));
    }

    // A new order from a requisition: its header, the user as authoriser, today, the institution's next
    // number, every line as it is; the link only when asked.
    void novaCompra_data() {
        QTest::addColumn<bool>("vincula");
        QTest::newRow("linked") << true;
        QTest::newRow("not linked") << false;
    }
    void novaCompra() {
        QFETCH(bool, vincula);
        // An existing order number 4 makes 5 the institution's next number, checked in the header
        // below.
        compra(4);
        const qint64 fornecedor =
            db().scalar(QStringLiteral("insert into fornecedores (razao) values ('Ferragens') returning id"))
                .toLongLong();
        const qint64 id = requisicao(9, QStringLiteral("P:1:1 C:2:50 P:3:2"));
        // The supplier is put on the requisition by SQL so the new order's header can be shown to
        // copy it.
        db().exec(QStringLiteral("update requisicoes set idfornecedor = ? where id = ?"), {fornecedor, id});
        const qint64 nova = RequisicaoCompra::novaCompra(le(id), vincula);
        QSqlQuery cabecalho = db().exec(
            QStringLiteral(
                "select numero, data, idalmoxarifado, idrequisitante, iddepartamento, idfornecedor, "
                "idautorizador, status from compras where id = ?"),
            {nova});
        QVERIFY(cabecalho.next());
        // Header columns in select order: number 5, today's date, the stockroom, requester and
        // department the fixture gave the requisition, the supplier set above, the session user as
        // authoriser, and status 1.
        QCOMPARE(cabecalho.value(0).toInt(), 5);
        QCOMPARE(cabecalho.value(1).toDate(), QDate::currentDate());
        QCOMPARE(cabecalho.value(2).toLongLong(), dados_->central);
        QCOMPARE(cabecalho.value(3).toLongLong(), dados_->funcionario);
        QCOMPARE(cabecalho.value(4).toLongLong(), dados_->departamento);
        QCOMPARE(cabecalho.value(5).toLongLong(), fornecedor);
        QCOMPARE(cabecalho.value(6).toInt(), DM1::IDUsuario);
        QCOMPARE(cabecalho.value(7).toInt(), 1);
        // The lines come unmerged: both P lines stay, unlike an import, where the later one would
        // replace the earlier.
        QCOMPARE(linhas(nova), QStringLiteral("P:1.0000:1.0000 C:2.0000:50.0000 P:3.0000:2.0000"));
        // Without the link the requisition stays open and linked to nothing.
        QCOMPARE(vinculo(id), vincula ? QStringLiteral("2/") + QString::number(nova) : QStringLiteral("1/0"));
        QCOMPARE(texto(QStringLiteral("select first 1 descricao from acessos order by id desc")),
                 QStringLiteral("Gerou ordem de compra \"5\" da requisição \"9\"") +
                     (vincula ? QStringLiteral(" - Requisição vinculada à ordem de compra") : QString()));
    }

    // The institution's next number, unless another institution holds it: then the next over all.
    void numero_data() {
        QTest::addColumn<QList<int>>("nossas");
        QTest::addColumn<QList<int>>("outras");
        QTest::addColumn<int>("proposto");
        QTest::newRow("first order") << QList<int>{} << QList<int>{} << 1;
        // The next after the highest own number, 3 + 1, not the gap at 2.
        QTest::newRow("ours only") << QList<int>{1, 3} << QList<int>{} << 4;
        // Our next, 2, is free in the other institution, so it stands even though the other holds
        // 5.
        QTest::newRow("free in the other") << QList<int>{1} << QList<int>{5} << 2;
        // With none of our own the next would be 1, but the other holds 1, so the number becomes 8
        // + 1 over all institutions.
        QTest::newRow("taken by the other") << QList<int>{} << QList<int>{1, 8} << 9;
    }
    void numero() {
        QFETCH(QList<int>, nossas);
        QFETCH(QList<int>, outras);
        QFETCH(int, proposto);
        // Our orders are made through the fixture helper, in our institution.
        for (int numero : nossas)
            compra(numero);
        // A second institution with its own stockroom, so orders inserted through that stockroom
        // count as the other institution's.
        const qint64 outra =
            db().scalar(QStringLiteral("insert into instituicoes (codigo, razao, nome) values (2, "
                                       "'Câmara', 'Câmara') returning id"))
                .toLongLong();
        const qint64 almoxarifado =
            db().scalar(QStringLiteral("insert into almoxarifados (idinstituicao, descricao, iddepartamento, "
                                       "idresponsavel) values (?, 'Plenário', ?, ?) returning id"),
                        {outra, dados_->departamento, dados_->funcionario})
                .toLongLong();
        // The other institution's orders are inserted directly, with only number, date, stockroom
        // and requester.
        for (int numero : outras)
            db().exec(
                QStringLiteral("insert into compras (numero, data, idalmoxarifado, idrequisitante) values "
                               "(?, current_date, ?, ?)"),
                {numero, almoxarifado, dados_->funcionario});
        // proximoNumero is checked on its own and must then agree with the number novaCompra
        // actually stores.
        QCOMPARE(RequisicaoCompra::proximoNumero(), qint64(proposto));
        const qint64 nova = RequisicaoCompra::novaCompra(le(requisicao(1, QStringLiteral("C:1:1"))), false);
        QCOMPARE(db().scalar(QStringLiteral("select numero from compras where id = ?"), {nova}).toInt(),
                 proposto);
    }

    // A line the database refuses halfway: nothing of the take-over stays, not the order, the lines
    // taken before, the link nor the audit row.
    void tudoOuNada() {
        // The trigger refuses any order line with quantity 13 on insert or update, with a marked
        // message that DadosEstoque::recusa hands back as the refusal text.
        db().exec(
            QStringLiteral("create trigger tst_recusa for itens_compra before insert or update as begin if "
                           "(new.quantidade = 13) then exception e_default '<|recusada|>'; end"));
        // The requisition's C:1:100 would replace the order's C:5:90 and its 13 of P is refused,
        // so an unchanged C:5:90 afterwards shows that the accepted line did not stay either.
        const qint64 ordem = compra(1, QStringLiteral("C:5:90"));
        const qint64 id = requisicao(1, QStringLiteral("C:1:100 P:13:1"));
        const int antes = acessos();
        QCOMPARE(DadosEstoque::recusa([&] { RequisicaoCompra::importa(ordem, le(id), true); }),
                 QStringLiteral("recusada"));
        QCOMPARE(linhas(ordem), QStringLiteral("C:5.0000:90.0000"));
        QCOMPARE(vinculo(id), QStringLiteral("1/0"));
        // Creating a new order from the same requisition is refused too, and compras still holds
        // only the order made above.
        QCOMPARE(DadosEstoque::recusa([&] { RequisicaoCompra::novaCompra(le(id), true); }),
                 QStringLiteral("recusada"));
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from compras")).toInt(), 1);
        QCOMPARE(vinculo(id), QStringLiteral("1/0"));
        QCOMPARE(acessos(), antes);
        // No transaction is left open after the two refusals.
        QVERIFY(!db().inTransaction());
        // Dropped so lines with quantity 13 in other tests go through.
        db().exec(QStringLiteral("drop trigger tst_recusa"));
    }

    // Refused with its audit row; a requisition gone in the meantime is not read.
    void recusa() {
        // Number 12 is what the audit text names.
        const qint64 id = requisicao(12, QStringLiteral("C:1:1"));
        RequisicaoCompra::recusa(le(id));
        QCOMPARE(vinculo(id), QStringLiteral("3/0"));
        QCOMPARE(texto(QStringLiteral("select first 1 descricao from acessos order by id desc")),
                 QStringLiteral("Recusou todos os itens da requisição \"12\""));
        // Once the row is gone, le gives an empty result rather than a requisition.
        db().exec(QStringLiteral("delete from requisicoes where id = ?"), {id});
        QVERIFY(!RequisicaoCompra::le(id));
    }

    // A requisition another terminal closed or refused after this one read it stays so: the refusal,
    // the link and the take-over keep nothing, not even their audit row.
    void encerradaEmOutroTerminal_data() {
        QTest::addColumn<int>("status");
        // Status 99 is closed and 3 refused, as the other terminal leaves it.
        QTest::newRow("closed") << 99;
        QTest::newRow("refused") << 3;
    }
    void encerradaEmOutroTerminal() {
        QFETCH(int, status);
        const qint64 ordem = compra(1, QStringLiteral("C:5:90"));
        const qint64 id = requisicao(12, QStringLiteral("P:1:1"));
        // Read while still open; the update below plays the other terminal and leaves this copy
        // stale.
        const RequisicaoCompra::Requisicao lida = le(id);
        db().exec(QStringLiteral("update requisicoes set status = ? where id = ?"), {status, id});
        const int antes = acessos();
        const QString mensagem = QStringLiteral(
            "A requisição \"12\" foi encerrada ou recusada em outro terminal e não foi alterada!");
        // Each of the three actions checks the stored status and throws the same message.
        QCOMPARE(DadosEstoque::recusa([&] { RequisicaoCompra::recusa(lida); }), mensagem);
        QCOMPARE(DadosEstoque::recusa([&] { RequisicaoCompra::importa(ordem, lida, true); }), mensagem);
        QCOMPARE(DadosEstoque::recusa([&] { RequisicaoCompra::novaCompra(lida, true); }), mensagem);
        // The status the other terminal left, with no order linked.
        QCOMPARE(vinculo(id), QString::number(status) + QStringLiteral("/0"));
        QCOMPARE(linhas(ordem), QStringLiteral("C:5.0000:90.0000"));
        // novaCompra left no order behind.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from compras")).toInt(), 1);
        QCOMPARE(acessos(), antes);
        // Without the link the take-over goes on: the requisition is not changed.
        RequisicaoCompra::importa(ordem, lida, false);
        // The appended P line follows the order's own C line.
        QCOMPARE(linhas(ordem), QStringLiteral("C:5.0000:90.0000 P:1.0000:1.0000"));
    }

private:
    // Temporary folder handed to the session when it starts.
    QTemporaryDir folder_;
    // Provides the embedded database the connection opens.
    TestDatabase base_;
    TDM dm_;
    // Rebuilt in each init; docs_ is built over *dados_ and is rebuilt right after it.
    std::unique_ptr<DadosEstoque> dados_;
    std::unique_ptr<DocumentosCompra> docs_;
};

// Qt Test runs the slots in declaration order, each data row as its own run.
QTEST_MAIN(TestRequisicaoCompra)
#include "tst_RequisicaoCompra.moc"
