/*
 * Tests ImportaRequisicao::executa, which copies a requisition's lines into an outgoing note of a
 * stockroom and posts each one against that stockroom's stock. Each test function, and each data
 * row, gets a fresh embedded database from init; DadosEstoque seeds it with items, stock entries
 * and notes. The requisition is written straight into SQL by the helper requisicao. After executa,
 * a test compares three things: the texts the scripted UI service recorded, the note's lines as
 * read back by linhas, and, where it matters, the stock left. A shortage only warns and skips or
 * trims a line, while a posting the database refuses makes executa return false.
 */
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "tests/support/DadosEstoque.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"
#include "warehouse/ImportaRequisicao.h"

#include <QDate>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

// The import of a requisition's lines into an outgoing note: what each line posts against the stock
// the stockroom has, the warnings, and a refusal that ends the import.
class TestImportaRequisicao : public QObject {
    Q_OBJECT

private:
    Database& db() { return *db_; }
    DadosEstoque& dados() { return *dados_; }
    // Writes one requisition for the central stockroom and the fixture employee, then one
    // itens_requisicao row per tuple of (item, quantity, value). Quantity and value arrive as text
    // and are cast to numeric(18,4) in SQL, so "4.25" and "1.2345" reach the database exactly. An
    // empty value is stored as NULL, which the "no presumed value" row depends on.
    qint64 requisicao(const QList<std::tuple<qint64, QString, QString>>& linhas) {
        // The pre-increment gives the first requisition number 1. numero_ is not reset between
        // test functions, so numbers keep rising even though the database is new each time.
        const qint64 id = db().scalar(QStringLiteral("insert into requisicoes (numero, data, idalmoxarifado, "
                                                     "idrequisitante) values (?, ?, ?, ?) returning id"),
                                      {++numero_, QDate(2024, 3, 3), dados().central, dados().funcionario})
                              .toLongLong();
        for (const auto& [item, quantidade, valor] : linhas)
            db().exec(QStringLiteral("insert into itens_requisicao (idrequisicao, iditem, quantidade, valor) "
                                     "values (?, ?, cast(? as numeric(18,4)), cast(? as numeric(18,4)))"),
                      {id, item, quantidade, valor.isEmpty() ? QVariant() : QVariant(valor)});
        return id;
    }
    // The note's lines as "item:quantity:value" in item order (P screws, C chairs, S the service).
    QStringList linhas(qint64 nota) {
        QStringList todas;
        // Both numbers are cast to varchar in SQL, so the expected strings carry the database's
        // own four-decimal text, e.g. "3.0000", and not Qt's formatting.
        QSqlQuery linha = db().exec(QStringLiteral("select iditem, cast(quantidade as varchar(30)), "
                                                   "cast(valor as varchar(30)) from itens_nota_saida where "
                                                   "idnotasaida = ? order by iditem"),
                                    {nota});
        while (linha.next()) {
            const qint64 id = linha.value(0).toLongLong();
            // Any id that is neither the screw nor the chair is labelled S, so an unexpected item
            // would also read as the service.
            const QString letra = id == dados().parafuso  ? QStringLiteral("P")
                                  : id == dados().cadeira ? QStringLiteral("C")
                                                          : QStringLiteral("S");
            todas << letra + QLatin1Char(':') + linha.value(1).toString() + QLatin1Char(':') +
                         linha.value(2).toString();
        }
        return todas;
    }
    // Builds the shortage warning for the item "Parafuso" with CRLF separators. Both figures are
    // passed exactly as the warning prints them, so the decimals row passes "2,5" and "4,25" with
    // a comma, while the note's lines use a point.
    static QString falta(const QString& atual, const QString& requerida) {
        return QStringLiteral("Não existe estoque suficiente do item \"Parafuso\" para a quantidade "
                              "requerida!\r\n\r\nEstoque atual: ") +
               atual + QStringLiteral("\r\nQuantidade requerida: ") + requerida;
    }

private Q_SLOTS:
    // Set once for the whole object, before the first init.
    void initTestCase() { DM1::Modulo = QStringLiteral("MIREL"); }
    // A new TestDatabase and Database per test function means no row survives from one case or
    // data row to the next; the UI service is installed again so its recorded texts start empty.
    void init() {
        base_ = std::make_unique<TestDatabase>();
        db_ = std::make_unique<Database>();
        db_->open(base_->embedded());
        dados_ = std::make_unique<DadosEstoque>(*db_);
        ui_ = &ScriptedUiService::install();
    }
    // Released in the reverse order of creation, since DadosEstoque was built on the Database and
    // the Database was opened on the TestDatabase.
    void cleanup() {
        dados_.reset();
        db_.reset();
        base_.reset();
    }

    // Every quantity is a string so it goes unchanged into the SQL casts. Trace of "short: the
    // note's own line counts": 4 screws came in and the note already holds 1, so the stock left is
    // 3. The warning still reports 4 against the 5 asked, and the line becomes 4, so the note's
    // own quantity is counted back and its line is replaced rather than added to. "own line
    // replaced, enough" shows the same replacement: 1 becomes 2.
    void stock_data() {
        QTest::addColumn<QString>("entrada");   // screws that came into the stockroom, "" none
        QTest::addColumn<QString>("naNota");    // screws the note already holds, "" none
        QTest::addColumn<QString>("requerida"); // screws the requisition asks for
        QTest::addColumn<QString>("valor");     // the requisition's presumed value, "" none
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QStringList>("depois"); // the note's lines afterwards

        QTest::newRow("enough") << "5"
                                << ""
                                << "3"
                                << "7.5" << QStringList() << QStringList{"P:3.0000:7.5000"};
        QTest::newRow("exactly the stock") << "3"
                                           << ""
                                           << "3"
                                           << "7.5" << QStringList() << QStringList{"P:3.0000:7.5000"};
        QTest::newRow("short: what there is")
            << "2"
            << ""
            << "3"
            << "7.5" << QStringList{falta("2", "3")} << QStringList{"P:2.0000:7.5000"};
        QTest::newRow("short: the note's own line counts")
            << "4"
            << "1"
            << "5"
            << "7.5" << QStringList{falta("4", "5")} << QStringList{"P:4.0000:7.5000"};
        QTest::newRow("own line replaced, enough")
            << "4"
            << "1"
            << "2"
            << "7.5" << QStringList() << QStringList{"P:2.0000:7.5000"};
        QTest::newRow("never came in: skipped") << ""
                                                << ""
                                                << "3"
                                                << "7.5" << QStringList{falta("0", "3")} << QStringList();
        QTest::newRow("own line made smaller") << "2"
                                               << "2"
                                               << "0.5"
                                               << "7.5" << QStringList() << QStringList{"P:0.5000:7.5000"};
        QTest::newRow("decimals") << "2.5"
                                  << ""
                                  << "4.25"
                                  << "1.2345" << QStringList{falta("2,5", "4,25")}
                                  << QStringList{"P:2.5000:1.2345"};
        // One entry of 10 screws at unit value 2 makes the average 2, which the line takes when
        // the requisition gives no value.
        QTest::newRow("no presumed value: the average")
            << "10"
            << ""
            << "1"
            << "" << QStringList() << QStringList{"P:1.0000:2.0000"};
    }
    // The entry always uses unit value "2" on a new incoming note of the central stockroom. The
    // note's existing line, when the row has one, is posted directly through sp_saida_item before
    // the import runs.
    void stock() {
        QFETCH(QString, entrada);
        QFETCH(QString, naNota);
        QFETCH(QString, requerida);
        QFETCH(QString, valor);
        QFETCH(QStringList, mensagens);
        QFETCH(QStringList, depois);
        if (!entrada.isEmpty())
            dados().entrada(dados().notaEntrada(dados().central), dados().parafuso, entrada,
                            QStringLiteral("2"));
        const qint64 nota = dados().notaSaida(dados().central, 1, dados().funcionario);
        if (!naNota.isEmpty())
            db().exec(
                QStringLiteral("execute procedure sp_saida_item (0, ?, ?, cast(? as numeric(18,4)), -1)"),
                {dados().parafuso, nota, naNota});
        const qint64 id = requisicao({{dados().parafuso, requerida, valor}});

        // executa returns true in every row, including those with a shortage warning; only a
        // refusal makes it fail.
        QVERIFY(ImportaRequisicao::executa(db(), nota, dados().central, id));
        QCOMPARE(ui_->texts(), mensagens);
        QCOMPARE(linhas(nota), depois);
        // The requisition's status ends as 1 in every row, whether or not a line was trimmed or
        // skipped.
        QCOMPARE(db().scalar(QStringLiteral("select status from requisicoes where id = ?"), {id}).toInt(), 1);
    }

    // Nothing left at all: the warning, and no line of zero or below.
    void nothingLeftAfterTheNoteTookIt() {
        // Two screws come in and another outgoing note takes both, leaving 0 before the import
        // starts.
        dados().entrada(dados().notaEntrada(dados().central), dados().parafuso, QStringLiteral("2"),
                        QStringLiteral("2"));
        const qint64 outra = dados().notaSaida(dados().central);
        db().exec(QStringLiteral("execute procedure sp_saida_item (0, ?, ?, 2, -1)"),
                  {dados().parafuso, outra});
        const qint64 nota = dados().notaSaida(dados().central, 1, dados().funcionario);
        QVERIFY(ImportaRequisicao::executa(
            db(), nota, dados().central,
            requisicao({{dados().parafuso, QStringLiteral("3"), QStringLiteral("1")}})));
        QCOMPARE(ui_->texts(), QStringList{falta("0", "3")});
        QCOMPARE(linhas(nota), QStringList());
        // The stock stays at 0.0000: the skipped line posted nothing.
        QCOMPARE(dados().quantidade(dados().parafuso, dados().central), QStringLiteral("0.0000"));
    }

    // Services take what is asked, whatever the stock; each line in its order.
    void servicesAndSeveralLines() {
        // Only the chair has stock: 2 at 100. The screw has none, and the service is asked for
        // 1000.
        dados().entrada(dados().notaEntrada(dados().central), dados().cadeira, QStringLiteral("2"),
                        QStringLiteral("100"));
        const qint64 nota = dados().notaSaida(dados().central, 1, dados().funcionario);
        QVERIFY(ImportaRequisicao::executa(
            db(), nota, dados().central,
            requisicao({{dados().servico, QStringLiteral("1000"), QStringLiteral("3")},
                        {dados().cadeira, QStringLiteral("2"), QStringLiteral("90")},
                        {dados().parafuso, QStringLiteral("1"), QStringLiteral("1")}})));
        // Only the screw warns; the service's 1000 goes through with no stock at all.
        QCOMPARE(ui_->texts(), QStringList{falta("0", "1")});
        // The chair keeps the requisition's value of 90 rather than its average of 100. Lines come
        // back in item-id order from linhas, not in requisition order.
        QCOMPARE(linhas(nota), (QStringList{"C:2.0000:90.0000", "S:1000.0000:3.0000"}));
        QCOMPARE(dados().quantidade(dados().cadeira, dados().central), QStringLiteral("0.0000"));
    }

    // A posting the database refuses ends the import at that line; the lines before it stay.
    void refusalStopsAtTheLine() {
        // Both items have stock, so what ends the import is the chair's value of -5, not a
        // shortage.
        dados().entrada(dados().notaEntrada(dados().central), dados().parafuso, QStringLiteral("10"),
                        QStringLiteral("2"));
        dados().entrada(dados().notaEntrada(dados().central), dados().cadeira, QStringLiteral("2"),
                        QStringLiteral("100"));
        const qint64 nota = dados().notaSaida(dados().central, 1, dados().funcionario);
        QVERIFY(!ImportaRequisicao::executa(
            db(), nota, dados().central,
            requisicao({{dados().parafuso, QStringLiteral("1"), QStringLiteral("2")},
                        {dados().cadeira, QStringLiteral("1"), QStringLiteral("-5")},
                        {dados().servico, QStringLiteral("1"), QStringLiteral("3")}})));
        // Only the refusal message is shown; the service after the chair is never posted.
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Erro ao efetuar a baixa do estoque!\r\n\r\n"
                                                          "Informe um valor válido para a saída!")});
        // The screw line, posted before the refusal, stays on the note.
        QCOMPARE(linhas(nota), QStringList{"P:1.0000:2.0000"});
        // The chair's 2 are untouched, so the refused posting took nothing from stock.
        QCOMPARE(dados().quantidade(dados().cadeira, dados().central), QStringLiteral("2.0000"));
    }

private:
    std::unique_ptr<TestDatabase> base_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<DadosEstoque> dados_;
    ScriptedUiService* ui_ = nullptr;
    // Counts requisition numbers over the whole object's life, not per test.
    int numero_ = 0;
};

// Runs on a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(TestImportaRequisicao)
#include "tst_ImportaRequisicao.moc"
