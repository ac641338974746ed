/*
 * Tests TFrmExibeDados, a modal window that shows a ListModel in a grid with a row count in
 * Label1, and the one-line cut of DelegateGrade::cortaTexto. initTestCase creates and fills one
 * Firebird table of 600 rows, which every test shares. Each test opens a ListModel and passes it
 * to setDataSet, sometimes with a factory that builds a ContagemLeitura over its own counting
 * query. It then runs the window with UiService::executaModal. The ScriptedUiService installed in
 * init runs the onModal callback while the window is open. The callback stores what it sees in
 * locals, which are compared after executaModal returns.
 */
#include "core/data/ContagemLeitura.h"
#include "core/data/Database.h"
#include "core/data/FiltroLista.h"
#include "core/data/ListModel.h"
#include "core/dialogs/FrmExibeDados.h"
#include "core/ui/DelegateGrade.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
// Counts characters, so widths in oneLineCut are character budgets.
int porCaractere(const QString& texto) {
    return int(texto.size());
}
} // namespace

class TestFrmExibeDados : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Every test uses this one connection to the embedded test database.
        db_.open(base_.embedded());
        db_.exec(QStringLiteral("create table registros (id integer primary key, nome varchar(30), "
                                "obs blob sub_type text)"));
        // Row i gets nome "Registro " followed by 601 - i padded to 3 digits, so id 1 is "Registro
        // 600" and id 600 is "Registro 001". obs holds two lines separated by CR LF, ending with
        // i.
        db_.exec(QStringLiteral(
            "execute block as declare i integer = 1; begin while (i <= 600) do begin "
            "insert into registros values (:i, 'Registro ' || lpad(601 - :i, 3, '0'), 'primeira linha' || "
            "ascii_char(13) || ascii_char(10) || 'segunda linha ' || :i); i = i + 1; end end"));
    }

    // A fresh scripted UI for each test; ui_ queues the modal callback and records the messages
    // shown.
    void init() { ui_ = &ScriptedUiService::install(); }

    // Text blobs are drawn on one line, cut so that the column shows where the text goes on.
    void oneLineCut_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("largura");
        QTest::addColumn<QString>("esperado");
        // Both the CR LF pair and the lone LF become one blank each, giving 7 characters, which
        // fit a width of 7.
        QTest::newRow("fits, breaks become blanks") << "ab\r\ncd\ne" << 7 << "ab cd e";
        QTest::newRow("cut") << "abcdefghij" << 8 << "abc...";
        // Below the width of the dots, only the dots are left.
        QTest::newRow("narrower than the dots") << "abcdefghij" << 2 << "...";
        QTest::newRow("as wide as the dots") << "abcdefghij" << 3 << "a...";
    }

    void oneLineCut() {
        QFETCH(QString, texto);
        QFETCH(int, largura);
        QFETCH(QString, esperado);
        QCOMPARE(DelegateGrade::cortaTexto(texto, largura, porCaractere), esperado);
    }

    void showsCountSortsByTitleAndLetsGoOnClose() {
        ListModel consulta;
        // Ordered by id. canFetchMore being true shows that opening did not read all 600 rows.
        consulta.open(db_, QStringLiteral("select id, nome, obs from registros order by id"));
        QVERIFY(consulta.canFetchMore());
        TFrmExibeDados janela;
        janela.setDataSet(&consulta);
        QString contagem, primeiro, obs;
        QColor cursor, outra;
        ui_->onModal([&](QDialog&) {
            // The rows first; the count follows them.
            const bool contouAntes = !janela.Label1->text().isEmpty();
            QHeaderView* titulos = janela.DBGrid1->horizontalHeader();
            // A click on the title of column 1 (nome) sorts by it. Since nome falls as id rises,
            // "Registro 001", from id 600, comes first.
            QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                              QPoint(titulos->sectionViewportPosition(1) + 5, titulos->height() / 2));
            primeiro = janela.DataSource1->index(0, 1).data().toString();
            // The model's data keeps the CR LF; cutting to one line only affects drawing.
            obs = janela.DataSource1->index(0, 2).data().toString();
            // The cursor's row in white on blue, the others on the grid's colour.
            janela.DBGrid1->setCurrentIndex(janela.DataSource1->index(1, 1));
            const QImage imagem = janela.DBGrid1->viewport()->grab().toImage();
            const QRect naLinha = janela.DBGrid1->visualRect(janela.DataSource1->index(1, 1));
            const QRect foraDela = janela.DBGrid1->visualRect(janela.DataSource1->index(2, 1));
            cursor = imagem.pixelColor(naLinha.right() - 2, naLinha.center().y());
            outra = imagem.pixelColor(foraDela.right() - 2, foraDela.center().y());
            if (contouAntes)
                contagem = QStringLiteral("counted before the rows showed");
            else if (QTest::qWaitFor([&] { return !janela.Label1->text().isEmpty(); }))
                contagem = janela.Label1->text();
            // Esc in the grid closes the window and ends executaModal.
            QTest::keyClick(janela.DBGrid1, Qt::Key_Escape);
            return 0;
        });
        UiService::instance().executaModal(janela);
        QCOMPARE(contagem, QStringLiteral("600 registros retornados..."));
        QCOMPARE(primeiro, QStringLiteral("Registro 001"));
        QCOMPARE(obs, QStringLiteral("primeira linha\r\nsegunda linha 600"));
        QCOMPARE(cursor, QColor(0, 0, 255));
        QCOMPARE(outra, janela.DBGrid1->palette().color(QPalette::Base));
        // After closing, the window lets go of the model, DataSource1 no longer holds a list, and
        // its sort is cleared.
        QVERIFY(janela.dataSet() == nullptr);
        QVERIFY(janela.DataSource1->lista() == nullptr);
        QCOMPARE(janela.DataSource1->sortColumn(), -1);
        // The ListModel itself stays in id order, so the title click sorted only DataSource1's
        // view, not the query.
        QCOMPARE(consulta.data(consulta.index(0, 1)).toString(), QStringLiteral("Registro 600"));
    }

    // The count shows without the window waiting for the count's attachment to go; that attachment and
    // the count's object go by themselves afterwards.
    void theCountGoesAfterItShows() {
        // Counts the user attachments listed by Firebird's monitoring table; system attachments
        // are left out.
        const auto anexos = [this] {
            return db_
                .scalar(QStringLiteral("select count(*) from mon$attachments where mon$system_flag = 0"))
                .toInt();
        };
        // A baseline taken before the window exists, so leftover connections from earlier tests do
        // not count.
        const int antes = anexos();
        ListModel consulta;
        consulta.open(db_, QStringLiteral("select id, nome from registros order by id"));
        TFrmExibeDados janela;
        // The window calls this factory to get its counting object; the count runs on its own
        // attachment, opened from the connection's settings.
        janela.setDataSet(&consulta, [this] {
            return std::make_unique<ContagemLeitura>(db_.settings(),
                                                     QStringLiteral("select id from registros"));
        });
        QString contagem;
        bool sozinha = false;
        ui_->onModal([&](QDialog&) {
            if (QTest::qWaitFor([&] { return !janela.Label1->text().isEmpty(); }))
                contagem = janela.Label1->text();
            // True only if, while the window is still open, no ContagemLeitura child remains and
            // the attachment count is back at the baseline, each within qWaitFor's default
            // timeout.
            sozinha = QTest::qWaitFor([&] { return janela.findChildren<ContagemLeitura*>().isEmpty(); }) &&
                      QTest::qWaitFor([&] { return anexos() == antes; });
            return 0;
        });
        UiService::instance().executaModal(janela);
        QCOMPARE(contagem, QStringLiteral("600 registros retornados..."));
        QVERIFY(sozinha);
    }

    // A row that the database cannot give, read as the grid scrolls, is no shorter result: the window says
    // "Consulta inválida!" with the reason and closes.
    void aRowThatFailsClosesTheWindowWithTheReason() {
        ListModel consulta;
        // q divides by id - 500, so the database fails only when row 500 is read, not when the
        // statement is opened.
        consulta.open(db_, QStringLiteral("select id, 1 / (id - 500) as q from registros order by id"));
        // No error yet, because row 500 has not been read.
        QVERIFY(consulta.readError().isEmpty());
        TFrmExibeDados janela;
        // Counted apart, as "Exibir dados" does: the window does not read the rows to count them.
        janela.setDataSet(&consulta, [this] {
            return std::make_unique<ContagemLeitura>(db_.settings(),
                                                     QStringLiteral("select id from registros"));
        });
        bool fechou = false;
        ui_->onModal([&](QDialog&) {
            // Reads on until the failing row is reached, as scrolling to it would.
            while (consulta.canFetchMore())
                consulta.fetchMore();
            // The window is expected to close by itself once the error comes.
            fechou = QTest::qWaitFor([&] { return !janela.isVisible(); });
            return 0;
        });
        UiService::instance().executaModal(janela);
        QVERIFY(fechou);
        // Exactly one message is shown, with the database's reason after the fixed heading and a
        // blank line.
        QCOMPARE(ui_->texts().size(), 1);
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Atenção"));
        QVERIFY2(ui_->lastMessage().text.startsWith(QStringLiteral("Consulta inválida!\r\n\r\n")) &&
                     ui_->lastMessage().text.contains(QStringLiteral("divide by zero"), Qt::CaseInsensitive),
                 qPrintable(ui_->lastMessage().text));
        // The window lets go of the model after the error too.
        QVERIFY(janela.dataSet() == nullptr);
    }

    // The count never reads the rows in the window: a query of repeated column names is counted apart
    // like any other, and when the count cannot be had the window says so, keeps the rows it has and
    // closes at once.
    void theCountNeverReadsEveryRow_data() {
        QTest::addColumn<QString>("contagem");
        QTest::addColumn<QString>("esperado");
        // A cross join of the 600-row table with itself: 600 × 600 = 360000 rows.
        const QString juncao = QStringLiteral("select a.nome, b.nome from registros a, registros b");
        QTest::newRow("repeated names") << juncao << QStringLiteral("360000 registros retornados...");
        const QString seiscentos = QStringLiteral("600 registros retornados...");
        QTest::newRow("ending in a comment")
            << QStringLiteral("select id from registros -- fim") << seiscentos;
        QTest::newRow("ending in a semicolon") << QStringLiteral("select id from registros;") << seiscentos;
        QTest::newRow("common table")
            << QStringLiteral("with r as (select id from registros) select id from r") << seiscentos;
        // The count follows the statement's own row limit: 10, not 600.
        QTest::newRow("ordered, first rows") << QStringLiteral("select id from registros order by id rows 10")
                                             << QStringLiteral("10 registros retornados...");
        // Aliases that differ only by case or by a blank.
        QTest::newRow("quoted names")
            << QStringLiteral("select id as \"a b\", nome as \"A\", obs as \"a\" from registros")
            << seiscentos;
        // 2000 columns, all with the same name.
        QStringList colunas(2000, QStringLiteral("id"));
        QTest::newRow("2000 columns")
            << QStringLiteral("select %1 from registros").arg(colunas.join(QStringLiteral(", ")))
            << seiscentos;
        // The table does not exist, so the count fails and the label shows the message given
        // below.
        QTest::newRow("count fails") << QStringLiteral("select nome from sem_tabela")
                                     << QStringLiteral("Não foi possível contar os registros.");
    }
    void theCountNeverReadsEveryRow() {
        QFETCH(QString, contagem);
        QFETCH(QString, esperado);
        ListModel consulta;
        // The grid always shows the 360000-row join, while only the counting query varies; "rows
        // 10" therefore reads 10 although the grid's query has far more rows.
        consulta.open(db_, QStringLiteral("select a.nome, b.nome from registros a, registros b"));
        TFrmExibeDados janela;
        janela.setDataSet(&consulta, [this, contagem] {
            return std::make_unique<ContagemLeitura>(db_.settings(), contagem);
        });
        QString rotulo;
        int lidas = 0;
        bool fechou = false;
        ui_->onModal([&](QDialog&) {
            // Allows up to 60 seconds, since counting the join is slow.
            if (QTest::qWaitFor([&] { return !janela.Label1->text().isEmpty(); }, 60000))
                rotulo = janela.Label1->text();
            // The rows read when the label was filled; under 10000 shows that the count did not
            // come from reading the join.
            lidas = consulta.rowCount();
            // Button1 closes the window, which must happen within 5 seconds even while a count may
            // still be running.
            QTest::mouseClick(janela.Button1, Qt::LeftButton);
            fechou = QTest::qWaitFor([&] { return !janela.isVisible(); }, 5000);
            return 0;
        });
        UiService::instance().executaModal(janela);
        QCOMPARE(rotulo, esperado);
        QVERIFY2(lidas < 10000, qPrintable(QString::number(lidas)));
        QVERIFY(fechou);
        // No message box even when the count fails; the failure shows only in the label.
        QVERIFY(ui_->texts().isEmpty());
    }

private:
    // Provides the embedded database that db_ opens in initTestCase.
    TestDatabase base_;
    // Shared by every test, so the table created in initTestCase stays for the whole run.
    Database db_;
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestFrmExibeDados)
#include "tst_FrmExibeDados.moc"
