/*
 * Tests TFrmLoc, a pick-list dialog fed either by an SQL statement or by a table and column
 * (Tabela, Campo). Each run goes through mostra, which queues one scripted action and shows the
 * window modally. Shared state lives in DM1: settings path and module, money decimals, Cancelou,
 * and the ColunasLoc widths. initTestCase sets these and fills the pessoas and numeros tables
 * once, and init deletes the settings file so each test starts in the default locate mode. After
 * each run the test reads back IDSelecionado, Selecionados, Cancelou, the recorded messages, and
 * which of its own inputs the window has cleared. cleanup checks that every queued action was
 * consumed.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/base/IniFile.h"
#include "core/data/FiltroLista.h"
#include "core/data/ListModel.h"
#include "core/dialogs/FrmLoc.h"
#include "core/ui/QtUiService.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// id comes first and is hidden; column 1 is Nome, which coluna and nomeNoCursor read. The database
// orders nome by character code, so "mário souza", in lower case, comes last.
const QString listaPessoas = QStringLiteral(
    "select id, nome as \"Nome\", idade as \"Idade\", nascimento as \"Nascimento\", obs as \"Obs\", "
    "valor as \"Valor\" from pessoas order by nome");

// The rows the grid shows, as text, in its order.
QStringList coluna(const TFrmLoc& loc, int col) {
    // Reads DataSource1's displayed text row by row, so the list reflects filtering and sorting,
    // not the query's order.
    QStringList valores;
    for (int linha = 0; linha < loc.DataSource1->rowCount(); ++linha)
        valores << loc.DataSource1->texto(linha, col);
    return valores;
}

QString nomeNoCursor(const TFrmLoc& loc) {
    const QModelIndex atual = loc.DBGrid1->currentIndex();
    // Returns an empty string when there is no current index; filterMode compares it with
    // nomes.value(0), which is also empty when no row is left.
    return atual.isValid() ? loc.DataSource1->texto(atual.row(), 1) : QString();
}

void marca(TFrmLoc& loc, int linha) {
    QWidget* area = loc.DBGrid1->viewport();
    // columnAt(1) is the column under pixel 1, the leftmost visible one, since the hidden id
    // column takes no space.
    const QRect celula = loc.DBGrid1->visualRect(loc.DataSource1->index(linha, loc.DBGrid1->columnAt(1)));
    // A Ctrl-click toggles one row's mark without clearing the others.
    QTest::mouseClick(area, Qt::LeftButton, Qt::ControlModifier, celula.center());
}

} // namespace

class TestFrmLoc : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(pasta_.isValid());
        // The settings file and module are set for all tests; init deletes DM1::arquivoIni()
        // before each one.
        DM1::Caminho = pasta_.path() + QLatin1Char('/');
        DM1::Modulo = QStringLiteral("MIREL");
        // Two money decimals, so 1234.5 comes back as "1234,50" and displays as "1.234,50".
        DM1::DecimaisMoeda = 2;
        dm_.ZConnection1.open(base_.embedded());
        Database& db = dm_.ZConnection1;
        db.exec(
            QStringLiteral("create table pessoas (id bigint primary key, nome varchar(60), idade integer, "
                           "nascimento date, obs blob sub_type text, valor numeric(15,2))"));
        // Includes an id above 32 bits, a name with a quote, two rows aged 12, two birthdays on 7
        // March, one null obs and one empty obs, for the filter, locate and selection rows.
        const QVariantList linhas[] = {
            {1, "Maria Silva", 30, QDate(1994, 3, 7), "linha um\nlinha dois", 1234.5},
            {2, "mário souza", 12, QDate(2012, 1, 1), "outra", 10.0},
            {3, "Ana Maria", 12, QDate(2012, 5, 20), QVariant(), 0.5},
            {4, "Bruno", 45, QDate(1979, 3, 7), "dois dias", 10.5},
            {Q_INT64_C(5000000000), "Carla D'Ávila", 120, QDate(1904, 11, 2), "", 7.25},
        };
        for (const QVariantList& linha : linhas)
            db.exec(QStringLiteral("insert into pessoas values (?, ?, ?, ?, ?, ?)"), linha);
        db.exec(QStringLiteral("create table numeros (id integer primary key, texto varchar(20))"));
        // Rows 1 to 1000 named "Número 0001" to "Número 1000", more than the window reads at
        // first.
        db.exec(QStringLiteral("execute block as declare i integer = 1; begin while (i <= 1000) do begin "
                               "insert into numeros values (:i, 'Número ' || lpad(:i, 4, '0')); i = i + 1; "
                               "end end"));
    }

    void init() {
        ui_ = &ScriptedUiService::install();
        // Without a settings file the window opens in locate mode, as locateMode expects.
        QFile::remove(DM1::arquivoIni());
    }

    // Each mostra queues one action; a nonzero count means a run ended without running it.
    void cleanup() { QCOMPARE(ui_->pending(), 0); }

    // Each text is typed in turn in filter mode; the rows left are those of the last one that fits
    // the column.
    void filterMode_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QStringList>("digitados");
        QTest::addColumn<QStringList>("nomes");
        // "MAR" matches "Maria" in two names but not "mário", because á is a different character
        // from a.
        QTest::newRow("text contains, case ignored")
            << "Nome" << QStringList{"MAR"} << QStringList{"Ana Maria", "Maria Silva"};
        QTest::newRow("one letter anywhere")
            << "Nome" << QStringList{"u"} << QStringList{"Bruno", "mário souza"};
        // "a*v" needs an a followed later by a v: "Carla D'Ávila" and "Maria Silva" qualify.
        QTest::newRow("asterisk stands for any run")
            << "Nome" << QStringList{"a*v"} << QStringList{"Carla D'Ávila", "Maria Silva"};
        QTest::newRow("a quote is just a character")
            << "Nome" << QStringList{"D'Á"} << QStringList{"Carla D'Ávila"};
        QTest::newRow("integer equals")
            << "Idade" << QStringList{"12"} << QStringList{"Ana Maria", "mário souza"};
        // Numbers match by equality, so "1" does not match 12 or 120.
        QTest::newRow("no integer matches") << "Idade" << QStringList{"1"} << QStringList{};
        // "12x" is not a number, so the filter from "12" stays.
        QTest::newRow("letters in a number leave the list")
            << "Idade" << QStringList{"12", "12x"} << QStringList{"Ana Maria", "mário souza"};
        // 10,50 equals 10.5 and matches only Bruno; "mário souza" has 10.0.
        QTest::newRow("money with comma") << "Valor" << QStringList{"10,50"} << QStringList{"Bruno"};
        QTest::newRow("money with point") << "Valor" << QStringList{"1234.5"} << QStringList{"Maria Silva"};
        // A full date without leading zeros matches by value: 7/3/1994 equals 1994-03-07.
        QTest::newRow("valid date equals")
            << "Nascimento" << QStringList{"7/3/1994"} << QStringList{"Maria Silva"};
        // "/03/" is not a full date, so it is matched inside the dd/MM/yyyy text: both 7 March
        // birthdays.
        QTest::newRow("partial date is contained")
            << "Nascimento" << QStringList{"/03/"} << QStringList{"Bruno", "Maria Silva"};
        // Matching in the memo ignores case: "linha dois" and "dois dias".
        QTest::newRow("memo contains") << "Obs" << QStringList{"DOIS"} << QStringList{"Bruno", "Maria Silva"};
        // "zz" leaves no row; a text of blanks only shows every row again.
        QTest::newRow("blank text shows all")
            << "Nome" << QStringList{"zz", "  "}
            << QStringList{"Ana Maria", "Bruno", "Carla D'Ávila", "Maria Silva", "mário souza"};
    }

    void filterMode() {
        QFETCH(QString, campo);
        QFETCH(QStringList, digitados);
        QFETCH(QStringList, nomes);
        TFrmLoc loc;
        loc.SQL = listaPessoas;
        loc.Campo = campo;
        QStringList vistos;
        QString noCursor;
        mostra(loc, [&](TFrmLoc& janela) {
            // RadioButton1 switches to filter mode.
            janela.RadioButton1->click();
            for (const QString& texto : digitados)
                janela.Edit1->setText(texto);
            vistos = coluna(janela, 1);
            noCursor = nomeNoCursor(janela);
            // The grid's row count must match the filtered list, not the whole query.
            QCOMPARE(janela.DBGrid1->verticalHeader()->count(), vistos.size());
        });
        QCOMPARE(vistos, nomes);
        // The cursor ends on the first row left, or on no row.
        QCOMPARE(noCursor, nomes.value(0));
    }

    // Locate keeps every row and puts the cursor on the first that begins with the text.
    void locateMode_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("nome");
        // Case is ignored: "ma" finds "Maria Silva", which comes before "mário souza".
        QTest::newRow("lower case finds upper") << "Nome"
                                                << "ma"
                                                << "Maria Silva";
        // "MÁ" matches only "mário souza", since á and a differ.
        QTest::newRow("upper case finds lower") << "Nome"
                                                << "MÁ"
                                                << "mário souza";
        // No name begins with "Silva", so the cursor stays on the first row.
        QTest::newRow("begins, not contains") << "Nome"
                                              << "Silva"
                                              << "Ana Maria";
        // The age 45 is read as the text "45", which begins with "4".
        QTest::newRow("number as its text") << "Idade"
                                            << "4"
                                            << "Bruno";
        // Dates are read as their dd/MM/yyyy text: 02/11/1904 begins with "02/11".
        QTest::newRow("date as its text") << "Nascimento"
                                          << "02/11"
                                          << "Carla D'Ávila";
    }

    void locateMode() {
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        QFETCH(QString, nome);
        TFrmLoc loc;
        loc.SQL = listaPessoas;
        loc.Campo = campo;
        int linhas = 0;
        QString noCursor;
        mostra(loc, [&](TFrmLoc& janela) {
            // Locate is the default when no settings file exists.
            QVERIFY(janela.RadioButton2->isChecked());
            janela.Edit1->setText(texto);
            linhas = janela.DataSource1->rowCount();
            noCursor = nomeNoCursor(janela);
        });
        // Locating keeps all 5 rows.
        QCOMPARE(linhas, 5);
        QCOMPARE(noCursor, nome);
    }

    // The key the user pressed in the caller's field starts the search at once; the search column
    // defaults to the first visible one.
    void initialTextSearchesTheFirstVisibleColumn() {
        TFrmLoc loc;
        loc.SQL = listaPessoas;
        // Blanks around the initial text are trimmed: " b " becomes "b".
        loc.TextoInicial = QStringLiteral(" b ");
        QString caixa, titulo, campo, noCursor;
        mostra(loc, [&](TFrmLoc& janela) {
            QCOMPARE(janela.Edit1->text(), QStringLiteral("b"));
            titulo = janela.GroupBox1->title();
            campo = janela.Campo;
            noCursor = nomeNoCursor(janela);
            // The id column is hidden, so Nome is the first visible column and becomes Campo.
            QVERIFY(janela.DBGrid1->isColumnHidden(0));
            // The next key follows the first one.
            QTest::keyClicks(janela.Edit1, QStringLiteral("R"));
            caixa = janela.Edit1->text();
        });
        QCOMPARE(caixa, QStringLiteral("bR"));
        QCOMPARE(campo, QStringLiteral("Nome"));
        // The group title names the search column and ends with a blank.
        QCOMPARE(titulo, QStringLiteral("Localizar / Filtrar por: Nome "));
        // Locate finds "b" case-insensitively at "Bruno".
        QCOMPARE(noCursor, QStringLiteral("Bruno"));
        // After the run the window clears Campo, TextoInicial and SQL, so every caller must set
        // them again.
        QCOMPARE(loc.Campo, QString());
        QCOMPARE(loc.TextoInicial, QString());
        QCOMPARE(loc.SQL, QString());
    }

    void locateReadsFurtherRows() {
        TFrmLoc loc;
        loc.SQL = QStringLiteral("select id, texto from numeros order by id");
        int lidas = 0;
        QString noCursor;
        mostra(loc, [&](TFrmLoc& janela) {
            // Row 950 lies beyond the rows read at first; locating it makes the window read
            // further, and case is ignored.
            janela.Edit1->setText(QStringLiteral("número 0950"));
            noCursor = janela.DataSource1->texto(janela.DBGrid1->currentIndex().row(), 1);
            lidas = janela.DataSource1->rowCount();
        });
        QCOMPARE(noCursor, QStringLiteral("Número 0950"));
        // At least 950 rows must have been read to reach it.
        QVERIFY(lidas >= 950);
    }

    void confirmReturnsEveryColumnAndTheId() {
        TFrmLoc loc;
        loc.SQL = listaPessoas;
        // Preselects the row with id 1, which Button1 then confirms.
        loc.IDSelecionado = 1;
        mostra(loc, [](TFrmLoc& janela) { janela.Button1->click(); });
        // mostra sets Cancelou before each run, so false shows that the window cleared it on
        // confirm.
        QVERIFY(!DM1::Cancelou);
        QCOMPARE(loc.IDSelecionado, qint64(1));
        // Every column as text: a dd/MM/yyyy date, the memo with its newline, and money with a
        // comma and two decimals but no thousands separator.
        QCOMPARE(loc.Selecionados,
                 (QStringList{"1", "Maria Silva", "30", "07/03/1994", "linha um\nlinha dois", "1234,50"}));
    }

    // Ids beyond 32 bits, preselected and returned; Enter in the box goes to the grid, Enter in the
    // grid confirms.
    void keysAndLargeIds() {
        TFrmLoc loc;
        loc.SQL = listaPessoas;
        loc.IDSelecionado = Q_INT64_C(5000000000);
        QString preselecionado;
        mostra(loc, [&](TFrmLoc& janela) {
            // The 64-bit id puts the cursor on its row before any key is pressed.
            preselecionado = nomeNoCursor(janela);
            // The first Enter only moves focus to the grid; the second, in the grid, confirms.
            QTest::keyClick(janela.Edit1, Qt::Key_Return);
            QTest::keyClick(janela.DBGrid1, Qt::Key_Return);
        });
        QCOMPARE(preselecionado, QStringLiteral("Carla D'Ávila"));
        QVERIFY(!DM1::Cancelou);
        QCOMPARE(loc.IDSelecionado, Q_INT64_C(5000000000));
        QCOMPARE(loc.Selecionados.value(1), QStringLiteral("Carla D'Ávila"));
    }

    void cancelAndListsWithoutId_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("cancela");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("cancelou");
        const QString semId = QStringLiteral("select nome, idade from pessoas order by nome");
        // Confirming a list with no id column gives 0, not the preset 3.
        QTest::newRow("confirm without id column") << semId << false << qint64(0) << false;
        // Cancelling gives -1 whatever was preset, and sets Cancelou.
        QTest::newRow("Cancela") << semId << true << qint64(-1) << true;
        QTest::newRow("Cancela with id column") << listaPessoas << true << qint64(-1) << true;
    }

    void cancelAndListsWithoutId() {
        QFETCH(QString, sql);
        QFETCH(bool, cancela);
        QFETCH(qint64, id);
        QFETCH(bool, cancelou);
        TFrmLoc loc;
        loc.SQL = sql;
        loc.IDSelecionado = 3;
        mostra(loc, [&](TFrmLoc& janela) { (cancela ? janela.Button2 : janela.Button1)->click(); });
        QCOMPARE(loc.IDSelecionado, id);
        QCOMPARE(DM1::Cancelou, cancelou);
    }

    void escapeCancels() {
        TFrmLoc loc;
        loc.SQL = listaPessoas;
        // Esc in the grid cancels like Button2: IDSelecionado becomes -1 although nothing was
        // preset.
        mostra(loc, [](TFrmLoc& janela) { QTest::keyClick(janela.DBGrid1, Qt::Key_Escape); });
        QVERIFY(DM1::Cancelou);
        QCOMPARE(loc.IDSelecionado, qint64(-1));
    }

    void multipleSelection_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QList<int>>("marcadas");
        QTest::addColumn<QStringList>("selecionados");
        QTest::addColumn<qint64>("id");
        const QString porNome = QStringLiteral("select nome, id from pessoas order by nome");
        const QString porId = QStringLiteral("select id, nome from pessoas order by id");
        // By name, rows 3 and 0 are "Maria Silva" and "Ana Maria". They come back in list order,
        // quoted, each but the last followed by ", ".
        QTest::newRow("text, in list order whatever the click order")
            << porNome << QList<int>{3, 0} << QStringList{"'Ana Maria', ", "'Maria Silva'"} << qint64(0);
        // A quote inside a value is doubled, as in an SQL string literal.
        QTest::newRow("text with a quote")
            << porNome << QList<int>{2} << QStringList{"'Carla D''Ávila'"} << qint64(0);
        // By id, rows 0, 1 and 4 hold ids 1, 2 and 5000000000. Numbers come back unquoted, and the
        // returned id is that of row 4, the last in list order.
        QTest::newRow("numbers without quotes, id of the last marked row")
            << porId << QList<int>{4, 1, 0} << QStringList{"1, ", "2, ", "5000000000"}
            << Q_INT64_C(5000000000);
        // With no row marked, the cursor's row (row 0) is returned alone, without a separator.
        QTest::newRow("nothing marked: the cursor's row")
            << porNome << QList<int>{} << QStringList{"'Ana Maria'"} << qint64(0);
    }

    void multipleSelection() {
        QFETCH(QString, sql);
        QFETCH(QList<int>, marcadas);
        QFETCH(QStringList, selecionados);
        QFETCH(qint64, id);
        TFrmLoc loc;
        loc.SQL = sql;
        loc.MultiplaSelecao = true;
        bool dica = false;
        mostra(loc, [&](TFrmLoc& janela) {
            // Label3 is the hint shown only when multiple selection is on.
            dica = janela.Label3->isVisibleTo(&janela);
            // The window must be exposed for the cell rectangles used by marca to be valid.
            QVERIFY(QTest::qWaitForWindowExposed(&janela));
            for (int linha : marcadas)
                marca(janela, linha);
            janela.Button1->click();
        });
        QVERIFY(dica);
        QVERIFY(!DM1::Cancelou);
        QCOMPARE(loc.Selecionados, selecionados);
        QCOMPARE(loc.IDSelecionado, id);
        // The next caller, which does not ask for it, gets single selection.
        QVERIFY(!loc.MultiplaSelecao);
        mostra(loc, [&](TFrmLoc& janela) {
            loc.SQL = sql;
            QCOMPARE(janela.DBGrid1->selectionMode(), QAbstractItemView::SingleSelection);
            QVERIFY(!janela.Label3->isVisibleTo(&janela));
        });
    }

    void emptyListShowsTheCallersMessageAndStaysOpen() {
        TFrmLoc loc;
        // idade < 0 matches no row, so the list opens empty.
        loc.SQL = QStringLiteral("select id, nome as \"Banco\" from pessoas where idade < 0");
        loc.MensagemVazia = QStringLiteral("Não existem bancos cadastrados!");
        bool aberta = false;
        mostra(loc, [&](TFrmLoc& janela) {
            // The window is still open after the empty-list message.
            aberta = janela.isVisible();
            janela.Button2->click();
        });
        QVERIFY(aberta);
        // The only message is the caller's text, shown as information rather than as an error.
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Não existem bancos cadastrados!")});
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Informação"));
        // Button2 cancels: Cancelou stays set and the id becomes -1.
        QVERIFY(DM1::Cancelou);
        QCOMPARE(loc.IDSelecionado, qint64(-1));
    }

    // The same through the real modal loop: the box of the empty list comes up over the opening
    // window, and the window waits for Cancela after it.
    void emptyListInTheRealModalLoop() {
        // A real modal loop, so the message box and the window actually block; ModalDriver acts on
        // them as they appear.
        UiService::setInstance(std::make_unique<QtUiService>());
        TFrmLoc loc;
        loc.SQL = QStringLiteral("select id, nome as \"Banco\" from pessoas where idade < 0");
        loc.MensagemVazia = QStringLiteral("Não existem bancos cadastrados!");
        ModalDriver driver;
        QString texto;
        // The first window shown is the message box: its text is recorded and OK is clicked.
        driver.whenShown([&](QWidget* caixa) {
            texto = qobject_cast<QMessageBox*>(caixa) ? qobject_cast<QMessageBox*>(caixa)->text() : QString();
            ModalDriver::click(caixa, QStringLiteral("OK"));
        });
        // Only after that does the pick list itself come up; Esc in Edit1 cancels it.
        driver.whenShown([](QWidget* janela) {
            QCOMPARE(janela->objectName(), QStringLiteral("FrmLoc"));
            QTest::keyClick(ModalDriver::child<QLineEdit>(janela, QStringLiteral("Edit1")), Qt::Key_Escape);
        });
        // Presets that the cancel must leave as they are (Cancelou) or overwrite (the id becomes
        // -1).
        DM1::Cancelou = true;
        loc.IDSelecionado = 7;
        // Cancelling ends the modal run as rejected.
        QCOMPARE(UiService::instance().executaModal(loc), int(QDialog::Rejected));
        QVERIFY2(driver.done(), qPrintable(driver.failures().join(QLatin1Char('\n'))));
        QCOMPARE(texto, QStringLiteral("Não existem bancos cadastrados!"));
        QVERIFY(DM1::Cancelou);
        QCOMPARE(loc.IDSelecionado, qint64(-1));
        // Puts the scripted UI back, so cleanup and the later tests use ui_ again.
        ui_ = &ScriptedUiService::install();
    }

    void failingStatementShowsTheErrorAndConfirmReturnsNoRow() {
        TFrmLoc loc;
        // The table does not exist, so loading the list fails.
        loc.SQL = QStringLiteral("select id, nome from nao_existe");
        loc.MensagemVazia = QStringLiteral("Não existem bancos cadastrados!");
        mostra(loc, [&](TFrmLoc& janela) {
            janela.Edit1->setText(QStringLiteral("a"));
            janela.Button1->click();
        });
        QCOMPARE(ui_->messages().size(), 2); // the window itself, then the error
        const auto erro = ui_->lastMessage();
        QCOMPARE(erro.caption, QStringLiteral("Erro"));
        // The fixed heading and a blank line come first, then the database's text, which names the
        // table in upper case.
        QVERIFY2(erro.text.startsWith(
                     QStringLiteral("Erro ao executar a subconsulta para geração da lista!\r\n\r\n")) &&
                     erro.text.contains(QStringLiteral("NAO_EXISTE")),
                 qPrintable(erro.text));
        // Confirming after the failure still counts as a confirm, with no row: empty Selecionados
        // and id 0.
        QVERIFY(!DM1::Cancelou);
        QCOMPARE(loc.Selecionados, QStringList());
        QCOMPARE(loc.IDSelecionado, qint64(0));
    }

    // The "distinct values of a column" form, as the template placeholders use it.
    void columnOfATable() {
        TFrmLoc loc;
        loc.Tabela = QStringLiteral("PESSOAS");
        // Brackets around the column are allowed; the title, heading and column title show the
        // name without them.
        loc.Campo = QStringLiteral("[IDADE]");
        QStringList valores;
        QString titulo, cabecalho, coluna0;
        mostra(loc, [&](TFrmLoc& janela) {
            valores = coluna(janela, 0);
            titulo = janela.windowTitle();
            cabecalho = janela.Label1->text();
            coluna0 = janela.DataSource1->headerData(0, Qt::Horizontal).toString();
            // Locating "4" puts the cursor on 45, so only that value is confirmed; with no id
            // column the id is 0.
            janela.Edit1->setText(QStringLiteral("4"));
            janela.Button1->click();
        });
        // The distinct ages in numeric order: 12 once, although two rows have it, and 120 last.
        QCOMPARE(valores, (QStringList{"12", "30", "45", "120"}));
        QCOMPARE(titulo, QStringLiteral("Localizar IDADE"));
        QCOMPARE(cabecalho, QStringLiteral("Localizar IDADE..."));
        QCOMPARE(coluna0, QStringLiteral("IDADE"));
        QCOMPARE(loc.Selecionados, QStringList{QStringLiteral("45")});
        QCOMPARE(loc.IDSelecionado, qint64(0));
    }

    void namesThatAreNotPlainIdentifiersAreRefused_data() {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("campo");
        // Names must be plain identifiers: a second statement, an expression, or an empty table
        // name are each refused.
        QTest::newRow("statement in the table") << "pessoas; delete from pessoas"
                                                << "nome";
        QTest::newRow("expression in the column") << "pessoas"
                                                  << "nome from pessoas union select senha";
        QTest::newRow("empty table") << ""
                                     << "nome";
    }

    void namesThatAreNotPlainIdentifiersAreRefused() {
        QFETCH(QString, tabela);
        QFETCH(QString, campo);
        TFrmLoc loc;
        loc.Tabela = tabela;
        loc.Campo = campo;
        // Starts at -1, so reading 0 shows that the window loaded an empty list.
        int linhas = -1;
        mostra(loc, [&](TFrmLoc& janela) {
            linhas = janela.DataSource1->rowCount();
            janela.Button2->click();
        });
        QCOMPARE(linhas, 0);
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Erro"));
        QVERIFY(ui_->lastMessage().text.startsWith(QStringLiteral("Nome de tabela ou campo inválido")));
        // The table still holds its 5 rows, so nothing from the refused names ran.
        QCOMPARE(dm_.ZConnection1.scalar(QStringLiteral("select count(*) from pessoas")).toInt(), 5);
    }

    void columnWidthsAndMoney() {
        TFrmLoc loc;
        loc.SQL = listaPessoas;
        // ColunasLoc gives one entry per column: a width and whether the column is money.
        DM1::ColunasLoc[0] = {120, false}; // an "ID" column is hidden whatever its width
        DM1::ColunasLoc[1] = {80, false};
        // A width of 0 hides column 2 (Idade).
        DM1::ColunasLoc[2] = {0, false};
        // Width -1 keeps the default width; the money flag shows Valor with a thousands separator.
        DM1::ColunasLoc[5] = {-1, true};
        QList<bool> ocultas;
        int largura = 0;
        QString dinheiro;
        mostra(loc, [&](TFrmLoc& janela) {
            for (int c = 0; c < 6; ++c)
                ocultas << janela.DBGrid1->isColumnHidden(c);
            largura = janela.DBGrid1->columnWidth(1);
            // Finds the row by name, since the grid's order may differ from the table's.
            const int linha = coluna(janela, 1).indexOf(QStringLiteral("Maria Silva"));
            dinheiro = janela.DataSource1->index(linha, 5).data().toString();
            janela.Button2->click();
        });
        QCOMPARE(ocultas, (QList<bool>{true, false, true, false, false, false}));
        QCOMPARE(largura, 80);
        QCOMPARE(dinheiro, QStringLiteral("1.234,50"));
        // After the run every entry is reset to width -1 without money, so settings do not carry
        // over to the next list.
        for (const DM1::ColunaLoc& c : DM1::ColunasLoc)
            QVERIFY(c.largura == -1 && !c.moeda);
    }

    // A list whose columns are wider than the window widens it: every column shows.
    void aWideListWidensTheWindow() {
        TFrmLoc loc;
        loc.SQL = listaPessoas;
        // Five visible columns 130 pixels wide, plus the hidden id column.
        const int larguras[] = {0, 130, 130, 130, 130, 130};
        for (int c = 0; c < 6; ++c)
            DM1::ColunasLoc[std::size_t(c)] = {larguras[c], false};
        int janela = 0, colunas = 0, visivel = 0;
        mostra(loc, [&](TFrmLoc& frm) {
            janela = frm.width();
            colunas = frm.DBGrid1->horizontalHeader()->length();
            visivel = frm.DBGrid1->viewport()->width();
            frm.Button2->click();
        });
        QVERIFY2(janela > 642, qPrintable(QString::number(janela)));
        // The columns fit in the grid's viewport, so every column shows without horizontal
        // scrolling.
        QVERIFY2(colunas <= visivel, qPrintable(QStringLiteral("%1 > %2").arg(colunas).arg(visivel)));
    }

    void titleClickSortsAndChangesTheSearchColumn() {
        TFrmLoc loc;
        loc.SQL = listaPessoas;
        QStringList idades;
        QString campo, titulo, noCursor;
        mostra(loc, [&](TFrmLoc& janela) {
            QHeaderView* cabecalho = janela.DBGrid1->horizontalHeader();
            // Clicking the title of column 2 (Idade) sorts it by number, so 120 comes after 45
            // rather than before 30 as text order would put it.
            QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {},
                              QPoint(cabecalho->sectionViewportPosition(2) + 5, cabecalho->height() / 2));
            idades = coluna(janela, 2);
            // The clicked column becomes the search column, and the group title follows it.
            campo = janela.Campo;
            titulo = janela.GroupBox1->title();
            // Locating "4" now searches Idade, which finds 45, "Bruno".
            janela.Edit1->setText(QStringLiteral("4"));
            noCursor = nomeNoCursor(janela);
        });
        QCOMPARE(idades, (QStringList{"12", "12", "30", "45", "120"}));
        QCOMPARE(campo, QStringLiteral("Idade"));
        QCOMPARE(titulo, QStringLiteral("Localizar / Filtrar por: Idade "));
        QCOMPARE(noCursor, QStringLiteral("Bruno"));
    }

    // Texts sort the Portuguese way, case and accents aside, not by their codes ("São José" would come
    // before "São João"): after a title click, and in the distinct values of a column.
    void textsSortInPortugueseOrder() {
        Database& db = dm_.ZConnection1;
        // Created in the shared database, so the table stays for the rest of the run.
        db.exec(QStringLiteral("create table lugares (id integer primary key, nome varchar(40))"));
        const QStringList nomes{"São José", "Sapucaia", "São João", "são bento", "Santos"};
        for (int i = 0; i < nomes.size(); ++i)
            db.exec(QStringLiteral("insert into lugares values (?, ?)"), {i + 1, nomes.at(i)});
        // Case and accents are ignored: "são bento" comes before "São João", and "São João" before
        // "São José".
        const QStringList emOrdem{"Santos", "são bento", "São João", "São José", "Sapucaia"};

        TFrmLoc loc;
        loc.SQL = QStringLiteral("select id, nome as \"Nome\" from lugares order by id");
        QStringList clicados;
        mostra(loc, [&](TFrmLoc& janela) {
            QHeaderView* cabecalho = janela.DBGrid1->horizontalHeader();
            QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {},
                              QPoint(cabecalho->sectionViewportPosition(1) + 5, cabecalho->height() / 2));
            clicados = coluna(janela, 1);
        });
        QCOMPARE(clicados, emOrdem);

        // The distinct values of a column, from the same table, must come out in the same order.
        TFrmLoc valores;
        valores.Tabela = QStringLiteral("LUGARES");
        valores.Campo = QStringLiteral("NOME");
        QStringList distintos;
        mostra(valores, [&](TFrmLoc& janela) { distintos = coluna(janela, 0); });
        QCOMPARE(distintos, emOrdem);
    }

    // The mode chosen is the next list's, also in a new window (a restart); a radio click empties
    // the box and shows every row again.
    void modeIsRememberedInTheSettingsFile() {
        {
            TFrmLoc loc;
            loc.SQL = listaPessoas;
            mostra(loc, [](TFrmLoc& janela) {
                // Choosing filter mode and confirming saves the mode in the settings file.
                janela.RadioButton1->click();
                janela.Edit1->setText(QStringLiteral("bru"));
                QCOMPARE(janela.DataSource1->rowCount(), 1);
                janela.Button1->click();
            });
        }
        // The mode is stored under config/filtrar as "1".
        QVERIFY(IniFile(DM1::arquivoIni()).readString(QStringLiteral("config"), QStringLiteral("filtrar")) ==
                QStringLiteral("1"));
        TFrmLoc reiniciado;
        reiniciado.SQL = listaPessoas;
        // A new window reads the saved mode and opens in filter mode.
        mostra(reiniciado, [](TFrmLoc& janela) {
            QVERIFY(janela.RadioButton1->isChecked());
            janela.Edit1->setText(QStringLiteral("bru"));
            QCOMPARE(janela.DataSource1->rowCount(), 1);
            // Switching to locate empties the box, and all 5 rows come back.
            janela.RadioButton2->click();
            QCOMPARE(janela.Edit1->text(), QString());
            QCOMPARE(janela.DataSource1->rowCount(), 5);
            janela.Button2->click();
        });
        // Cancelling saves the mode too. The default of true makes the false read prove the value
        // was written.
        QVERIFY(
            !IniFile(DM1::arquivoIni()).readBool(QStringLiteral("Config"), QStringLiteral("Filtrar"), true));
        // SQL was cleared by the previous run, so it is set again before reopening.
        reiniciado.SQL = listaPessoas;
        mostra(reiniciado, [](TFrmLoc& janela) { QVERIFY(janela.RadioButton2->isChecked()); });
    }

private:
    // Shows the pick list the way its callers do, running acao while it is open.
    void mostra(TFrmLoc& loc, const std::function<void(TFrmLoc&)>& acao) {
        // Queues one action that captures loc by reference and acao by copy; returning 0 ends the
        // scripted modal run.
        ui_->onModal([&loc, acao](QDialog&) {
            acao(loc);
            return 0;
        });
        // Cancelou is set before every run, so a false afterwards shows that the window itself
        // cleared it.
        DM1::Cancelou = true;
        UiService::instance().executaModal(loc);
    }

    // The temporary folder holding the settings file; initTestCase fails if it cannot be created.
    QTemporaryDir pasta_;
    TestDatabase base_;
    // dm_.ZConnection1 is the connection the tests fill in initTestCase and query afterwards.
    TDM dm_;
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestFrmLoc)
#include "tst_FrmLoc.moc"
