/*
 * Tests FuncDB::ValorSQL, SubstituiParametros and ValidaConsulta against an embedded test
 * database. initTestCase opens the connection and fills a pessoas table whose rows hold quotes,
 * SQL-like text and token-like text. It then adds a settings row, opens it through a RecordEditor
 * and registers the common dialogs. ScriptedUiService answers every dialog: onModal scripts the
 * next modal window (FrmLoc, FrmData or FrmPeriodo), type and cancel script input boxes, and
 * messages records what was shown. init resets the DM1 globals that the expansion reads, and
 * cleanup fails any test that leaves a scripted answer unused. Many tests run the expanded SQL
 * through idsDe, so the database itself confirms what the text means.
 */
#include "core/app/DM.h"
#include "core/app/Parametros.h"
#include "core/base/DM1.h"
#include "core/base/Decimal.h"
#include "core/data/FiltroLista.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmData.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmPeriodo.h"
#include "core/dialogs/JanelasComuns.h"
#include "core/ui/SeletorData.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Today's date in quoted ISO form, which is how a date token is written outside quotes.
const QString hoje =
    QLatin1Char('\'') + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');

// The row of the open pick list whose first column reads texto.
int linhaDe(const TFrmLoc& loc, const QString& texto) {
    // leTudo runs before the rows are counted. The loop compares column 0 of each row and returns
    // -1 when none matches; the caller passes that -1 straight to index.
    loc.DataSource1->leTudo();
    for (int linha = 0; linha < loc.DataSource1->rowCount(); ++linha)
        if (loc.DataSource1->texto(linha, 0) == texto)
            return linha;
    return -1;
}

// Finds the button by its object name. In these tests Button1 confirms a dialog and Button2
// cancels it.
void clica(QDialog& janela, const char* botao) {
    janela.findChild<QPushButton*>(QLatin1String(botao))->click();
}

} // namespace

// One fixture serves every slot. The folder, the database and the data module live for the whole
// run, so a test that changed pessoas would affect the ones after it; validaConsulta checks that
// no change got through.
class TestParametros : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(pasta_.isValid());
        // Points DM1::Caminho at this run's temporary folder.
        DM1::Caminho = pasta_.path() + QLatin1Char('/');
        dm_.ZConnection1.open(base_.embedded());
        Database& db = dm_.ZConnection1;
        db.exec(
            QStringLiteral("create table pessoas (id integer primary key, nome varchar(60), idade integer, "
                           "nascimento date, valor numeric(15,2))"));
        // Row 4 holds SQL-like text, row 5 an apostrophe and row 6 token-like text, so the tests
        // can show that a picked value is never read again as SQL or as a token. Rows 1 and 2
        // share day and month but differ in year, so a date that is wrongly formatted would match
        // both.
        const QVariantList linhas[] = {
            {1, "Maria Silva", 30, QDate(1994, 3, 7), 1234.5},
            {2, "Bruno", 45, QDate(1979, 3, 7), 10.5},
            {3, "Ana Maria", 12, QDate(2012, 5, 20), 0.5},
            {4, "Zé' or ''='", 50, QDate(2000, 1, 1), 1.0},
            {5, "Carla D'Ávila", 120, QDate(1904, 11, 2), 7.25},
            {6, "<?> e <DATA>", 60, QDate(2001, 1, 1), 2.0},
        };
        for (const QVariantList& linha : linhas)
            db.exec(QStringLiteral("insert into pessoas values (?, ?, ?, ?, ?)"), linha);
        // The returning id is the key RecordEditor opens next. While that row is open,
        // <DECIMALMONETARIO> reads its value, 3.
        const qint64 id =
            db.scalar(QStringLiteral("insert into configuracoes (modulo, nome, decimalmonetario) "
                                     "values ('MIREL', 'Prefeitura', 3) returning id"))
                .toLongLong();
        dm_.TConfiguracoes = std::make_unique<RecordEditor>(db, QStringLiteral("configuracoes"),
                                                            QStringList{"ID", "MODULO", "DECIMALMONETARIO"});
        QVERIFY(dm_.TConfiguracoes->openById(id));
        // Registers the common dialogs, which the expansion opens by name.
        registraJanelasComuns();
    }

    // Destroys any windows the registry still holds at the end of the run.
    void cleanupTestCase() { WindowRegistry::instance().destroiTodas(); }

    void init() {
        ui_ = &ScriptedUiService::install();
        DM1::Modulo = QStringLiteral("MIREL");
        // An empty DataInicial makes the next <DATA INICIAL> ask for the period again, so a period
        // never carries over from one test to another.
        DM1::DataInicial = {};
        DM1::DataFinal = {};
        DM1::SQLTemp.clear();
    }

    // pending counts scripted answers that were never used. A non-zero value means the code opened
    // fewer dialogs than the test expected.
    void cleanup() { QCOMPARE(ui_->pending(), 0); }

    // entreAspas true means the template already has quotes around the place. Text then only has
    // its quotes doubled, dates lose their own quotes, and NULL is written as nothing.
    void valorSQL_data() {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<bool>("entreAspas");
        QTest::addColumn<QString>("escrito");
        QTest::newRow("integer") << QVariant(42) << false << "42";
        // The value needs more than 32 bits, so it must not be cut short.
        QTest::newRow("integer between quotes") << QVariant(qint64(5000000000)) << true << "5000000000";
        QTest::newRow("decimal with a point") << QVariant(1234.5) << false << "1234.5";
        QTest::newRow("tiny double") << QVariant(1.0e-300) << false << "1e-300";
        QTest::newRow("huge double between quotes")
            << QVariant(-1.7976931348623157e308) << true << "-1.7976931348623157e+308";
        // An exact decimal keeps all four places and, being negative, goes in brackets.
        QTest::newRow("exact decimal")
            << Decimal::fromText(QStringLiteral("-9999999999999.9999"))->toVariant() << false
            << "(-9999999999999.9999)";
        // After a minus of the statement a bare -5 would open a comment: signed numbers go in brackets.
        QTest::newRow("negative integer") << QVariant(-5) << false << "(-5)";
        QTest::newRow("negative integer between quotes") << QVariant(qint64(-5)) << true << "-5";
        QTest::newRow("negative double") << QVariant(-2.5e-7) << false << "(-2.5e-07)";
        // Infinity goes in as the quoted text 'inf', never as a bare word the database could take
        // for a name.
        QTest::newRow("infinity is no name") << QVariant(qInf()) << false << "'inf'";
        QTest::newRow("date") << QVariant(QDate(1994, 3, 7)) << false << "'1994-03-07'";
        QTest::newRow("date between quotes") << QVariant(QDate(1994, 3, 7)) << true << "1994-03-07";
        QTest::newRow("timestamp") << QVariant(QDateTime(QDate(2020, 12, 31), QTime(10, 30))) << false
                                   << "'2020-12-31 10:30:00'";
        QTest::newRow("text") << QVariant(QStringLiteral("Maria")) << false << "'Maria'";
        // The apostrophe inside the text is doubled, so the literal does not end early.
        QTest::newRow("text with a quote") << QVariant(QStringLiteral("D'Ávila")) << false << "'D''Ávila'";
        QTest::newRow("text with a quote between quotes")
            << QVariant(QStringLiteral("D'Ávila")) << true << "D''Ávila";
        QTest::newRow("an attempt stays a text")
            << QVariant(QStringLiteral("x' or '1'='1")) << false << "'x'' or ''1''=''1'";
        // The value's type decides: a string that looks like a number is still written as text.
        QTest::newRow("number in a text column is a text")
            << QVariant(QStringLiteral("2020")) << false << "'2020'";
        QTest::newRow("empty text") << QVariant(QString()) << false << "''";
        QTest::newRow("null") << QVariant() << false << "NULL";
        QTest::newRow("null between quotes") << QVariant() << true << "";
    }

    void valorSQL() {
        QFETCH(QVariant, valor);
        QFETCH(bool, entreAspas);
        QFETCH(QString, escrito);
        QCOMPARE(FuncDB::ValorSQL(valor, entreAspas), escrito);
    }

    // In test mode (second argument true) no dialog opens. Fixed values go in: the pick token
    // gives '' inside quotes and NULL outside, ids give 1, dates give today, labels give
    // 01/01/1900 and statement tokens give -1.
    void testModeAsksNothing_data() {
        QTest::addColumn<QStringList>("modelo");
        QTest::addColumn<QStringList>("expandido");
        QTest::newRow("pick token: empty text between quotes, NULL elsewhere")
            << QStringList{"select * from c", "where c.nome = '<?>' and c.id = <?>"}
            << QStringList{"select * from c", "where c.nome = '' and c.id = NULL"};
        // testModeAsksNothing sets IDRef to 7 and IDInstituicao to 9, yet test mode writes 1 for
        // both.
        QTest::newRow("ids are 1") << QStringList{"<IDREF> <VALREF> <IDDEPARTAMENTO> <IDFORNECEDOR> <IDITEM> "
                                                  "<IDCOMPRA> <IDFUNCIONARIO> <IDINSTITUICAO>"}
                                   << QStringList{"1 1 1 1 1 1 1 1"};
        QTest::newRow("dates are today") << QStringList{"<DATA>", "between <DATA INICIAL> and <DATA FINAL>"}
                                         << QStringList{hoje, "between " + hoje + " and " + hoje};
        QTest::newRow("labels") << QStringList{"x = '<[Data de corte]>' or y = <[Ano]>"}
                                << QStringList{"x = '01/01/1900' or y = 01/01/1900"};
        // A statement token may span lines. "<select 1" and "from rdb$database>" merge, so two
        // input lines come back as one.
        QTest::newRow("statements are -1")
            << QStringList{"id IN (<SELECT id FROM pessoas>) or z = <select 1", "from rdb$database>"}
            << QStringList{"id IN (-1) or z = -1"};
        QTest::newRow("module and money places")
            << QStringList{"<MODULO>:<DECIMALMONETARIO>"} << QStringList{"MIREL:3"};
        // An empty SQLTemp expands to a one-row query over RDB$DATABASE.
        QTest::newRow("SQLTemp, set when empty")
            << QStringList{"<SQLTEMP>"} << QStringList{"SELECT '' AS DESCRICAO FROM RDB$DATABASE"};
        // Only upper-case tokens are recognised; lower-case ones stay as written.
        QTest::newRow("tokens are upper case")
            << QStringList{"<data> <modulo>"} << QStringList{"<data> <modulo>"};
    }

    void testModeAsksNothing() {
        QFETCH(QStringList, modelo);
        QFETCH(QStringList, expandido);
        DM1::IDRef = 7;
        DM1::IDInstituicao = 9;
        QCOMPARE(FuncDB::SubstituiParametros(modelo, true), expandido);
        QVERIFY(ui_->messages().isEmpty());
        // Test mode leaves the remembered period untouched.
        QVERIFY(DM1::DataInicial.isNull());
        // Both ids go back to zero, so later tests start from the same state.
        DM1::IDRef = 0;
        DM1::IDInstituicao = 0;
    }

    void sqlTempIsKeptWhenEmptyAndUsedWhenSet() {
        // With SQLTemp empty, the token expands to the one-row query and also stores it in
        // DM1::SQLTemp. Once SQLTemp is set, its text goes in as written.
        QCOMPARE(FuncDB::SubstituiParametros({"<SQLTEMP>"}, false),
                 QStringList{"SELECT '' AS DESCRICAO FROM RDB$DATABASE"});
        QCOMPARE(DM1::SQLTemp, QStringLiteral("SELECT '' AS DESCRICAO FROM RDB$DATABASE"));
        DM1::SQLTemp = QStringLiteral("select nome from pessoas");
        QCOMPARE(FuncDB::SubstituiParametros({"select * from (<SQLTEMP>)"}, false),
                 QStringList{"select * from (select nome from pessoas)"});
    }

    // Each program has its own current-record ids; another program's stay as written.
    void sessionIdsOfEachProgram_data() {
        // Each module expands only its own record ids; the ids of other modules stay literal.
        // MIREL has six, TAVON has <IDVEICULO> and VARUDEVUVU has <IDVARUDEVUVU>. The last four
        // ids expand in every module.
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QString>("expandido");
        QTest::newRow("warehouse") << "MIREL"
                                   << "11 12 13 14 15 16 <IDVEICULO> <IDVARUDEVUVU> 5 3 8 2";
        QTest::newRow("fleet") << "TAVON"
                               << "<IDITEM> <IDALMOXARIFADO> <IDNOTAENTRADA> <IDNOTASAIDA> "
                                  "<IDREQUISICAO> <IDCOMPRA> 21 <IDVARUDEVUVU> 5 3 8 2";
        QTest::newRow("asset register") << "VARUDEVUVU"
                                        << "<IDITEM> <IDALMOXARIFADO> <IDNOTAENTRADA> "
                                           "<IDNOTASAIDA> <IDREQUISICAO> <IDCOMPRA> <IDVEICULO> 31 5 3 8 2";
    }

    void sessionIdsOfEachProgram() {
        QFETCH(QString, modulo);
        QFETCH(QString, expandido);
        DM1::Modulo = modulo;
        // Comma expressions set all twelve ids to distinct values, so each output number shows
        // which id produced it.
        DM1::IDItem = 11, DM1::IDAlmoxarifado = 12, DM1::IDNotaEntrada = 13, DM1::IDNotaSaida = 14;
        DM1::IDRequisicao = 15, DM1::IDCompra = 16, DM1::IDVeiculo = 21, DM1::IDVarudevuvu = 31;
        DM1::IDDepartamento = 5, DM1::IDFornecedor = 3, DM1::IDFuncionario = 8, DM1::IDInstituicao = 2;
        const QString modelo =
            QStringLiteral("<IDITEM> <IDALMOXARIFADO> <IDNOTAENTRADA> <IDNOTASAIDA> "
                           "<IDREQUISICAO> <IDCOMPRA> <IDVEICULO> <IDVARUDEVUVU> "
                           "<IDDEPARTAMENTO> <IDFORNECEDOR> <IDFUNCIONARIO> <IDINSTITUICAO>");
        QCOMPARE(FuncDB::SubstituiParametros({modelo}, false), QStringList{expandido});
        QCOMPARE(FuncDB::SubstituiParametros({"<MODULO>"}, false), QStringList{modulo});
        // Every id returns to zero so later tests are not affected.
        DM1::IDItem = DM1::IDAlmoxarifado = DM1::IDNotaEntrada = DM1::IDNotaSaida = 0;
        DM1::IDRequisicao = DM1::IDCompra = DM1::IDVeiculo = DM1::IDVarudevuvu = 0;
        DM1::IDDepartamento = DM1::IDFornecedor = DM1::IDFuncionario = DM1::IDInstituicao = 0;
    }

    // The table and column compared before the token are the ones listed.
    void pickListOfTheComparedColumn_data() {
        // The pick list for <?> shows the column compared just before the token. Both the table
        // and the column are upper-cased.
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("campo");
        QTest::newRow("greater or equal") << "where pessoas.idade >= <?>"
                                          << "PESSOAS"
                                          << "IDADE";
        QTest::newRow("different") << "  and Pessoas.Nome <> '<?>'"
                                   << "PESSOAS"
                                   << "NOME";
        QTest::newRow("like") << "or pessoas.nome like '%<?>%'"
                              << "PESSOAS"
                              << "NOME";
        // The first comparison on the line wins: "x.a = 1" comes before the like, so X.A is
        // listed.
        QTest::newRow("an earlier equals wins over like") << "where x.a = 1 and pessoas.nome like '<?>'"
                                                          << "X"
                                                          << "A";
        // With no table prefix, the word before the column, here "where", is taken as the table.
        QTest::newRow("column without table") << "where idade=<?>"
                                              << "WHERE"
                                              << "IDADE";
    }

    void pickListOfTheComparedColumn() {
        QFETCH(QString, linha);
        QFETCH(QString, tabela);
        QFETCH(QString, campo);
        QString listada, coluna;
        bool varios = true;
        // The scripted FrmLoc records what it was set up with and cancels through Button2; 0 is
        // the dialog's result.
        ui_->onModal([&](QDialog& janela) {
            auto& loc = static_cast<TFrmLoc&>(janela);
            listada = loc.Tabela;
            coluna = loc.Campo;
            varios = loc.MultiplaSelecao;
            clica(janela, "Button2");
            return 0;
        });
        // The cancel abandons the run. The result is empty, and the <DATA> line after it opens no
        // dialog.
        QCOMPARE(FuncDB::SubstituiParametros({"select * from pessoas", linha, "<DATA>"}, false),
                 QStringList());
        QCOMPARE(listada, tabela);
        QCOMPARE(coluna, campo);
        // A column pick allows only one row.
        QVERIFY(!varios);
    }

    // Each <?> line asks for its value; the value goes in as SQL of its kind, whatever the grid shows.
    void pickedValues_data() {
        // procura is typed into Edit1, which moves the cursor to the first row that begins with
        // it. ids are the rows the expanded query returns.
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("procura");
        QTest::addColumn<QString>("expandida");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("text between the template's quotes")
            << "where pessoas.nome = '<?>'"
            << "Carla"
            << "where pessoas.nome = 'Carla D''Ávila'" << QList<int>{5};
        // Row 4's name goes in with every quote doubled, so it matches row 4 only.
        QTest::newRow("a text that looks like SQL stays a text")
            << "where pessoas.nome = '<?>'"
            << "Zé"
            << "where pessoas.nome = 'Zé'' or ''''='''" << QList<int>{4};
        // Without quotes in the template, a text value gets its own quotes.
        QTest::newRow("text without quotes in the template is quoted")
            << "where pessoas.nome = <?>"
            << "Carla"
            << "where pessoas.nome = 'Carla D''Ávila'" << QList<int>{5};
        QTest::newRow("inside a like pattern") << "where pessoas.nome like '%<?>%'"
                                               << "Ana"
                                               << "where pessoas.nome like '%Ana Maria%'" << QList<int>{3};
        QTest::newRow("integer") << "where pessoas.idade >= <?>"
                                 << "50"
                                 << "where pessoas.idade >= 50" << QList<int>{4, 5, 6};
        // The numeric(15,2) value goes in with a point and both places, 1234.50, which matches row
        // 1 only.
        QTest::newRow("decimal with a point, not as the grid shows it")
            << "where pessoas.valor = <?>"
            << "1234"
            << "where pessoas.valor = 1234.50" << QList<int>{1};
        // The ISO date matches 1994 only. A day-first date would need to be read as text to match
        // at all.
        QTest::newRow("date in the SQL form, not as the grid shows it")
            << "where pessoas.nascimento = '<?>'"
            << "07/03/1994"
            << "where pessoas.nascimento = '1994-03-07'" << QList<int>{1};
        QTest::newRow("date without quotes in the template")
            << "where pessoas.nascimento = <?>"
            << "07/03/1979"
            << "where pessoas.nascimento = '1979-03-07'" << QList<int>{2};
    }

    void pickedValues() {
        QFETCH(QString, linha);
        QFETCH(QString, procura);
        QFETCH(QString, expandida);
        QFETCH(QList<int>, ids);
        // Scripts the one pick this line will ask for, before the call.
        escolhe(procura);
        const QStringList resultado =
            FuncDB::SubstituiParametros({"select id from pessoas", linha, "order by id"}, false);
        QCOMPARE(resultado, (QStringList{"select id from pessoas", expandida, "order by id"}));
        QCOMPARE(idsDe(resultado), ids);
    }

    // Every copy of a <?> line takes the one answer; each other line asks for its own.
    void eachPickLineAsksOnce() {
        // Two picks are scripted. The first line and its later copy both take Bruno, and the
        // second line takes 12. The pending check in cleanup proves only two dialogs opened.
        escolhe(QStringLiteral("Bruno"));
        escolhe(QStringLiteral("12"));
        const QStringList modelo{"where pessoas.nome = '<?>'", "and pessoas.idade > <?>", "union",
                                 "where pessoas.nome = '<?>'"};
        QCOMPARE(FuncDB::SubstituiParametros(modelo, false),
                 (QStringList{"where pessoas.nome = 'Bruno'", "and pessoas.idade > 12", "union",
                              "where pessoas.nome = 'Bruno'"}));
    }

    // A picked or typed value is the user's text: a token inside it is neither asked nor expanded.
    void tokensInsideValuesStayText() {
        // Row 6's name contains <?> and <DATA>. The typed label answer contains a statement token
        // and a label.
        escolhe(QStringLiteral("<?>"));
        ui_->type(QStringLiteral("<SELECT id FROM pessoas> <[x]>"));
        const QStringList resultado = FuncDB::SubstituiParametros(
            {"select id from pessoas where pessoas.nome = '<?>'", "or nome = <[Nome]>"}, false);
        // Both values stay literal text: nothing inside them is asked or expanded. idsDe then
        // returns row 6 only.
        QCOMPARE(resultado, (QStringList{"select id from pessoas where pessoas.nome = '<?> e <DATA>'",
                                         "or nome = '<SELECT id FROM pessoas> <[x]>'"}));
        QCOMPARE(idsDe(resultado), QList<int>{6});
    }

    // A statement token opens FrmLoc over its query. After an upper-case IN the list allows
    // several rows, and the chosen values are joined one per line in list order.
    void statementTokens_data() {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<bool>("varios");
        QTest::addColumn<QStringList>("marcados");
        QTest::addColumn<QStringList>("expandido");
        QTest::addColumn<QList<int>>("ids");
        const QString porNome = QStringLiteral("<SELECT nome FROM pessoas ORDER BY nome>");
        // Names are marked in reverse order but come out in the list's ORDER BY nome order. Each
        // value after the first starts a new output line.
        QTest::newRow("several texts after IN")
            << "select id from pessoas where nome IN (" + porNome + ") order by id" << true
            << QStringList{"Carla D'Ávila", "Ana Maria"}
            << QStringList{"select id from pessoas where nome IN ('Ana Maria', ",
                           "'Carla D''Ávila') order by id"}
            << QList<int>{3, 5};
        // Marked 4, 1, 2, the ids come out 1, 2, 4 without quotes, because they are numbers.
        QTest::newRow("several numbers after IN")
            << "select id from pessoas where id IN (<select id from pessoas order by id>) order by id" << true
            << QStringList{"4", "1", "2"}
            << QStringList{"select id from pessoas where id IN (1, ", "2, ", "4) order by id"}
            << QList<int>{1, 2, 4};
        // With nothing marked, the cursor stays on the first row of the name-ordered list. That is
        // row 6's name, quoted like any text.
        QTest::newRow("nothing marked: the cursor's row, quoted too")
            << "select id from pessoas where nome IN (" + porNome + ")" << true << QStringList{}
            << QStringList{"select id from pessoas where nome IN ('<?> e <DATA>')"} << QList<int>{6};
        // A lower-case "in" does not switch on multiple selection.
        QTest::newRow("in written in lower case takes one")
            << "select id from pessoas where nome in (" + porNome + ")" << false << QStringList{"Bruno"}
            << QStringList{"select id from pessoas where nome in ('Bruno')"} << QList<int>{2};
        // Both copies of the same statement token take the one picked value, with every quote
        // doubled.
        QTest::newRow("one value between the template's quotes")
            << "select id from pessoas where nome = '" + porNome + "' or nome = '" + porNome + "'" << false
            << QStringList{"Zé' or ''='"}
            << QStringList{"select id from pessoas where nome = 'Zé'' or ''''=''' or nome = 'Zé'' or "
                           "''''='''"}
            << QList<int>{4};
    }

    void statementTokens() {
        QFETCH(QString, modelo);
        QFETCH(bool, varios);
        QFETCH(QStringList, marcados);
        QFETCH(QStringList, expandido);
        QFETCH(QList<int>, ids);
        // multipla starts opposite to the expected value, so the comparison shows the dialog
        // really set it.
        bool multipla = !varios;
        QString sql;
        ui_->onModal([&](QDialog& janela) {
            auto& loc = static_cast<TFrmLoc&>(janela);
            multipla = loc.MultiplaSelecao;
            sql = loc.SQL;
            for (const QString& texto : marcados) {
                const int linha = linhaDe(loc, texto);
                // In multiple mode each marked row is added to the selection; in single mode each
                // mark replaces the last one.
                const QItemSelectionModel::SelectionFlags modo =
                    varios ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect;
                // setCurrentIndex moves the cursor as well as selecting, which is what a single
                // pick reads.
                loc.DBGrid1->selectionModel()->setCurrentIndex(loc.DataSource1->index(linha, 0),
                                                               modo | QItemSelectionModel::Rows);
            }
            clica(janela, "Button1");
            return 1;
        });
        const QStringList resultado = FuncDB::SubstituiParametros({modelo}, false);
        QCOMPARE(multipla, varios);
        // FrmLoc receives the statement from inside the brackets, with no closing '>'.
        QVERIFY(sql.startsWith(QStringLiteral("select"), Qt::CaseInsensitive) &&
                !sql.endsWith(QLatin1Char('>')));
        QCOMPARE(resultado, expandido);
        QCOMPARE(idsDe(resultado), ids);
    }

    // Cancelling a pick list, the date or the period dialog abandons the run: no lines, nothing after it
    // asked.
    void cancelAtEachDialog_data() {
        // Each row names the dialog whose cancel should end the run. ScriptedUiService records a
        // modal dialog under its class name, which lastMessage().text is compared with.
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("janela");
        QTest::newRow("pick list of a column") << "where pessoas.nome = '<?>' and d = <DATA>"
                                               << "FrmLoc";
        QTest::newRow("date") << "where d = <DATA> and e = <DATA INICIAL>"
                              << "FrmData";
        // The period is asked before the statement, so a cancel at FrmPeriodo means the pick list
        // never opens.
        QTest::newRow("period") << "where d >= <DATA INICIAL> and id in (<SELECT id FROM pessoas>)"
                                << "FrmPeriodo";
        QTest::newRow("pick list of a statement") << "where id in (<SELECT id FROM pessoas>)"
                                                  << "FrmLoc";
    }

    void cancelAtEachDialog() {
        QFETCH(QString, modelo);
        QFETCH(QString, janela);
        // One handler cancels whichever dialog comes first.
        ui_->onModal([](QDialog& dialogo) {
            clica(dialogo, "Button2");
            return 0;
        });
        QCOMPARE(FuncDB::SubstituiParametros({"select * from pessoas", modelo}, false), QStringList());
        // A single recorded message proves that nothing after the cancelled dialog was asked.
        QCOMPARE(ui_->messages().size(), 1);
        QCOMPARE(ui_->lastMessage().text, janela);
        // A cancelled period is not remembered.
        QVERIFY(DM1::DataInicial.isNull());
    }

    void dateIsAskedEachTime() {
        // Two rounds, each with a fresh dialog. Both <DATA> places on the line take the one
        // answer, and the dialog opens preset to today every time.
        for (const QDate dia : {QDate(2021, 6, 15), QDate(2022, 1, 2)}) {
            QDate preset;
            ui_->onModal([&](QDialog& janela) {
                auto& data = static_cast<TFrmData&>(janela);
                preset = data.DataIni->date();
                data.DataIni->setDate(dia);
                clica(janela, "Button1");
                return 1;
            });
            QCOMPARE(FuncDB::SubstituiParametros({"a = <DATA> or b = <DATA>"}, false),
                     QStringList{"a = '" + dia.toString(Qt::ISODate) + "' or b = '" +
                                 dia.toString(Qt::ISODate) + "'"});
            QCOMPARE(preset, QDate::currentDate());
        }
    }

    // A report and its two sub-reports ask once; clearing DataInicial asks again.
    void periodIsAskedOnceAndRemembered() {
        // The period is asked once and kept in DM1::DataInicial and DataFinal. The three calls
        // below open one dialog in total.
        QDate presetInicio, presetFim;
        perguntaPeriodo(QDate(2020, 2, 1), QDate(2020, 2, 29), &presetInicio, &presetFim);
        const QStringList relatorio{
            "select * from pessoas where nascimento between <DATA INICIAL> and <DATA FINAL>"};
        const QStringList esperado{
            "select * from pessoas where nascimento between '2020-02-01' and '2020-02-29'"};
        QCOMPARE(FuncDB::SubstituiParametros(relatorio, false), esperado);
        QCOMPARE(FuncDB::SubstituiParametros(relatorio, false), esperado);
        QCOMPARE(FuncDB::SubstituiParametros({"x < <DATA FINAL>"}, false), QStringList{"x < '2020-02-29'"});
        QCOMPARE(ui_->messages().size(), 1);
        // The dialog opens preset from 1 January of the current year to tomorrow.
        QCOMPARE(presetInicio, QDate(QDate::currentDate().year(), 1, 1));
        QCOMPARE(presetFim, QDate::currentDate().addDays(1));
        QCOMPARE(DM1::DataInicial.date(), QDate(2020, 2, 1));
        QCOMPARE(DM1::DataFinal.date(), QDate(2020, 2, 29));

        // Clearing DataInicial alone is enough to make the next period token ask again.
        DM1::DataInicial = {};
        perguntaPeriodo(QDate(2021, 1, 1), QDate(2021, 12, 31));
        QCOMPARE(FuncDB::SubstituiParametros({"<DATA INICIAL>"}, false), QStringList{"'2021-01-01'"});
        QCOMPARE(ui_->messages().size(), 2);
    }

    // Each label is asked once, whatever the places it fills; the answer goes in as a date, a number or
    // a text, never as SQL of its own.
    void labelAnswers_data() {
        // foraDeAspas is how the answer is written where the template has no quotes; entreAspas is
        // how it is written between the template's quotes.
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QString>("foraDeAspas");
        QTest::addColumn<QString>("entreAspas");
        // A date outside quotes is a date literal, never the arithmetic 2020 - 12 - 31.
        QTest::newRow("short date") << "31/12/2020"
                                    << "'2020-12-31'"
                                    << "2020-12-31";
        QTest::newRow("number") << "2020"
                                << "2020"
                                << "2020";
        // A list of plain numbers passes through unchanged, so it can fill an IN list.
        QTest::newRow("list of numbers") << "1, 2,3"
                                         << "1, 2,3"
                                         << "1, 2,3";
        QTest::newRow("date in the SQL form") << "2020-12-31"
                                              << "'2020-12-31'"
                                              << "2020-12-31";
        // Month 13 is not a date, so the answer stays text.
        QTest::newRow("not a date in the SQL form") << "2020-13-31"
                                                    << "'2020-13-31'"
                                                    << "2020-13-31";
        QTest::newRow("text") << "D'Ávila"
                              << "'D''Ávila'"
                              << "D''Ávila";
        QTest::newRow("an attempt stays a text") << "0 or 1=1"
                                                 << "'0 or 1=1'"
                                                 << "0 or 1=1";
        // 31 February is not a date, so the answer stays text.
        QTest::newRow("not a date") << "31/02/2020"
                                    << "'31/02/2020'"
                                    << "31/02/2020";
        QTest::newRow("empty") << ""
                               << "''"
                               << "";
        // Outside quotes a signed number goes in brackets. In a list each signed item is
        // bracketed, "+3.5" included.
        QTest::newRow("negative number") << "-5"
                                         << "(-5)"
                                         << "-5";
        QTest::newRow("list with negative numbers") << "1, -2,+3.5"
                                                    << "1, (-2),(+3.5)"
                                                    << "1, -2,+3.5";
    }

    // A typed answer never drops the conditions of its line: a negative number after a minus stays a
    // number, read by the database itself.
    void aNegativeAnswerAfterAMinusKeepsTheLine_data() {
        // Real queries run here. "-10 -(-5)" is -5, so "id > -5 and id = 1" returns row 1. Without
        // brackets, "--5" would start a comment and drop "and id = 1".
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("integer") << "select id from pessoas where id > -10 -<[Valor]> and id = 1 order by id"
                                 << "-5" << QStringList{"1"};
        // 0 - (-5.5) is 5.5, and only row 2's 10.5 is above it while also having id 2.
        QTest::newRow("decimal") << "select id from pessoas where valor > 0 -<[Valor]> and id = 2 order by id"
                                 << "-5.5" << QStringList{"2"};
        // "0 -(-1), (-2)" gives the list 1, -2, so id 1 matches.
        QTest::newRow("list") << "select id from pessoas where id in (0 -<[Valor]>) and id = 1"
                              << "-1, -2" << QStringList{"1"};
    }

    void aNegativeAnswerAfterAMinusKeepsTheLine() {
        QFETCH(QString, modelo);
        QFETCH(QString, resposta);
        QFETCH(QStringList, ids);
        // Queues the typed answer for the one label box.
        ui_->type(resposta);
        const QString sql = FuncDB::SubstituiParametros({modelo}, false).join(QLatin1Char('\n'));
        QSqlQuery q = dm_.ZConnection1.exec(sql);
        QStringList lidos;
        while (q.next())
            lidos << q.value(0).toString();
        QCOMPARE(lidos, ids);
    }

    // One input box serves both places. Its caption is "Informação", its prompt is the label's
    // text and it has no default.
    void labelAnswers() {
        QFETCH(QString, resposta);
        QFETCH(QString, foraDeAspas);
        QFETCH(QString, entreAspas);
        ui_->type(resposta);
        QCOMPARE(FuncDB::SubstituiParametros({"a = <[Valor]> and", "b = '<[Valor]>'"}, false),
                 (QStringList{"a = " + foraDeAspas + " and", "b = '" + entreAspas + "'"}));
        QCOMPARE(ui_->messages().size(), 1);
        const auto caixa = ui_->lastMessage();
        QCOMPARE(caixa.kind, ScriptedUiService::Kind::Input);
        QCOMPARE(caixa.caption, QStringLiteral("Informação"));
        QCOMPARE(caixa.text, QStringLiteral("Valor"));
        QCOMPARE(caixa.defaultText, QString());
    }

    // Only a quote that opens a text literal puts the place between quotes.
    void placeBetweenQuotes_data() {
        // The typed answer contains an apostrophe. Quotes inside comments and quoted names do not
        // count, and neither does a doubled quote inside a text; only a quote that opens a literal
        // does.
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("expandido");
        QTest::newRow("quote in a line comment") << "-- d'Ávila\nx = <[N]>"
                                                 << "-- d'Ávila\nx = 'O''Hara'";
        QTest::newRow("quote in a block comment") << "/* it's */ x = <[N]>"
                                                  << "/* it's */ x = 'O''Hara'";
        QTest::newRow("quote in a quoted name") << "\"it's\" = <[N]>"
                                                << "\"it's\" = 'O''Hara'";
        // The doubled quote does not close the text, so the place is still between quotes and the
        // answer is only doubled.
        QTest::newRow("doubled quote inside a text") << "x = 'a''<[N]>'"
                                                     << "x = 'a''O''Hara'";
        // After a closed text the place is outside quotes, so the answer gets its own.
        QTest::newRow("after a closed text") << "x = 'a' || <[N]>"
                                             << "x = 'a' || 'O''Hara'";
    }

    void placeBetweenQuotes() {
        QFETCH(QString, modelo);
        QFETCH(QString, expandido);
        ui_->type(QStringLiteral("O'Hara"));
        QCOMPARE(FuncDB::SubstituiParametros({modelo}, false).join(QLatin1Char('\n')), expandido);
    }

    // A cancelled label box is an empty answer; the next label and the rest still come.
    void aCancelledLabelGoesOn() {
        // The first box is cancelled and gives '', the second box answers 7, and the module token
        // still expands.
        ui_->cancel();
        ui_->type(QStringLiteral("7"));
        QCOMPARE(FuncDB::SubstituiParametros({"<[Nome]> <[Código]> <MODULO>"}, false),
                 QStringList{"'' 7 MIREL"});
        QCOMPARE(ui_->messages().size(), 2);
        // The second box is prompted with its own label, Código.
        QCOMPARE(ui_->messages().at(1).text, QStringLiteral("Código"));
    }

    void clipboardQuotesBecomeDoubleQuotes() {
        // A single quote from the clipboard becomes a double quote, and a token inside it stays
        // literal. This holds in test mode and normal mode alike, with no dialog.
        QGuiApplication::clipboard()->setText(QStringLiteral("O'Brien, <DATA>"));
        const QStringList esperado{"x = 'O\"Brien, <DATA>'"};
        QCOMPARE(FuncDB::SubstituiParametros({"x = '<CLIPBOARD>'"}, true), esperado);
        QCOMPARE(FuncDB::SubstituiParametros({"x = '<CLIPBOARD>'"}, false), esperado);
        QVERIFY(ui_->messages().isEmpty());
    }

    // The clipboard and ValRef come from outside the template: they go in as the typed answers do.
    void clipboardAndValRefAreQuotedWhereTheyStand_data() {
        // The same rules as typed answers: text is quoted, a day-first date becomes ISO, and a
        // list of numbers passes through.
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("foraDeAspas");
        QTest::addColumn<QString>("entreAspas");
        QTest::newRow("clipboard text") << "<CLIPBOARD>"
                                        << "0 or 1=1"
                                        << "'0 or 1=1'"
                                        << "0 or 1=1";
        QTest::newRow("clipboard date") << "<CLIPBOARD>"
                                        << "05/01/2024"
                                        << "'2024-01-05'"
                                        << "2024-01-05";
        QTest::newRow("clipboard numbers") << "<CLIPBOARD>"
                                           << "1, 2, 3"
                                           << "1, 2, 3"
                                           << "1, 2, 3";
        // ValRef comes from DM1::ValRef.
        QTest::newRow("ValRef text") << "<VALREF>"
                                     << "x) or (1=1"
                                     << "'x) or (1=1'"
                                     << "x) or (1=1";
        QTest::newRow("ValRef date") << "<VALREF>"
                                     << "2024-01-05"
                                     << "'2024-01-05'"
                                     << "2024-01-05";
        QTest::newRow("ValRef with a quote") << "<VALREF>"
                                             << "D'Ávila"
                                             << "'D''Ávila'"
                                             << "D''Ávila";
        QTest::newRow("ValRef empty") << "<VALREF>"
                                      << ""
                                      << "''"
                                      << "";
    }
    void clipboardAndValRefAreQuotedWhereTheyStand() {
        QFETCH(QString, token);
        QFETCH(QString, valor);
        QFETCH(QString, foraDeAspas);
        QFETCH(QString, entreAspas);
        // Both sources get the same value, so either token can be checked with the same expected
        // text.
        QGuiApplication::clipboard()->setText(valor);
        DM1::ValRef = valor;
        QCOMPARE(FuncDB::SubstituiParametros({"a = " + token + " and", "b = '" + token + "'"}, false),
                 (QStringList{"a = " + foraDeAspas + " and", "b = '" + entreAspas + "'"}));
        QVERIFY(ui_->messages().isEmpty());
        // Clears ValRef so later tests see none.
        DM1::ValRef.clear();
    }

    void moneyPlacesComeFromTheSettingsRow() {
        // The open settings row gives 3, overriding DecimaisMoeda's 2. Moving the RecordEditor out
        // leaves the pointer null, so DecimaisMoeda is used. The editor is moved back for later
        // tests.
        DM1::DecimaisMoeda = 2;
        QCOMPARE(FuncDB::SubstituiParametros({"<DECIMALMONETARIO>"}, false), QStringList{"3"});
        auto linha = std::move(dm_.TConfiguracoes);
        QCOMPARE(FuncDB::SubstituiParametros({"<DECIMALMONETARIO>"}, false), QStringList{"2"});
        dm_.TConfiguracoes = std::move(linha);
    }

    // An empty erro means the query is valid; otherwise erro is a piece of text the message must
    // contain.
    void validaConsulta_data() {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("erro"); // empty: valid
        // Every kind of token expands to text the database accepts.
        QTest::newRow("every kind of token")
            << "select p.nome from pessoas p where p.nome = '<?>' and p.id <> <IDINSTITUICAO> and "
               "p.nascimento between <DATA INICIAL> and <DATA FINAL> and p.id in (<SELECT id FROM pessoas>) "
               "and '<[Nome]>' <> '' and p.idade > <DECIMALMONETARIO>"
            << "";
        QTest::newRow("unknown column") << "select naoexiste from pessoas"
                                        << "NAOEXISTE";
        // This error appears only when rows are fetched, so the check must fetch and not just
        // prepare.
        QTest::newRow("conversion error found when the rows come")
            << "select cast(nome as integer) from pessoas"
            << "conversion";
        // Any statement that is not a query is refused, and the message mentions SELECT.
        QTest::newRow("a change is refused") << "update pessoas set idade = 0"
                                             << "SELECT";
        QTest::newRow("a pick on a number") << "select nome from pessoas where idade = <?>"
                                            << "";
        // A block that returns rows is a query, but it runs read-only: its write fails.
        QTest::newRow("a writing block is refused") << "execute block returns (n integer) as begin "
                                                       "update pessoas set idade = 0; n = 1; suspend; end"
                                                    << "read-only";
    }

    void validaConsulta() {
        QFETCH(QString, modelo);
        QFETCH(QString, erro);
        // ValidaConsulta returns true exactly when no error is expected. A failure shows the
        // "Atenção" caption and the Atencao icon.
        QCOMPARE(FuncDB::ValidaConsulta({modelo}), erro.isEmpty());
        if (erro.isEmpty()) {
            QVERIFY(ui_->messages().isEmpty());
        } else {
            const auto caixa = ui_->lastMessage();
            QCOMPARE(caixa.caption, QStringLiteral("Atenção"));
            QCOMPARE(caixa.icon, UiService::Icone::Atencao);
            QVERIFY2(caixa.text.startsWith(QStringLiteral("Consulta inválida!\r\n\r\n")) &&
                         caixa.text.contains(erro, Qt::CaseInsensitive),
                     qPrintable(caixa.text));
        }
        // No seeded row has age 0, so a count of zero shows no update got through. No transaction
        // may be left open either.
        QCOMPARE(
            dm_.ZConnection1.scalar(QStringLiteral("select count(*) from pessoas where idade = 0")).toInt(),
            0);
        QVERIFY(!dm_.ZConnection1.inTransaction());
    }

private:
    // The next pick list: the cursor goes to the first row that begins with texto, and it confirms.
    void escolhe(const QString& texto) {
        // The text goes into Edit1, Button1 confirms, and 1 is the dialog's result.
        ui_->onModal([texto](QDialog& janela) {
            static_cast<TFrmLoc&>(janela).Edit1->setText(texto);
            clica(janela, "Button1");
            return 1;
        });
    }

    // The optional pointers receive the dates the dialog opened with.
    void perguntaPeriodo(QDate inicio, QDate fim, QDate* presetInicio = nullptr, QDate* presetFim = nullptr) {
        ui_->onModal([=](QDialog& janela) {
            auto& periodo = static_cast<TFrmPeriodo&>(janela);
            if (presetInicio)
                *presetInicio = periodo.DataIni->date(), *presetFim = periodo.DataFim->date();
            periodo.DataIni->setDate(inicio);
            periodo.DataFim->setDate(fim);
            clica(janela, "Button1");
            return 1;
        });
    }

    // The ids the expanded statement returns, in its order.
    QList<int> idsDe(const QStringList& linhas) {
        // Runs the joined lines as one statement and collects column 0 of each row, in the order
        // returned.
        QList<int> ids;
        QSqlQuery consulta = dm_.ZConnection1.exec(linhas.join(QLatin1Char('\n')));
        while (consulta.next())
            ids << consulta.value(0).toInt();
        return ids;
    }

    // These live for the whole run, so the database and the settings row are shared by every test.
    QTemporaryDir pasta_;
    TestDatabase base_;
    TDM dm_;
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestParametros)
#include "tst_Parametros.moc"
