/*
 * Runs TFrmSQL on the query of one sub-detail in an embedded test database, with the scripted UI
 * service taking the message boxes. A table holding one row, plus a procedure that inserts a row
 * each time it is selected, lets every test check that a run wrote nothing. The row count of
 * marcas_teste must still be 1. Before each test, init makes a fresh report and sub-detail object.
 * Each test builds windows on that object: one to type and run statements, reading the first line
 * of the message pane and the grid, and others to save or leave and then reopen to see what was
 * stored.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/dialogs/JanelasComuns.h"
#include "core/ui/EditorSql.h"
#include "core/ui/WindowRegistry.h"
#include "reports/designer/FrmSQL.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// The SQL editor of a sub-detail's own query on a real database: what a run reports in its message
// pane, that a statement which writes changes nothing, and what it stores.
class TestFrmSQL : public QObject {
    Q_OBJECT

private:
    // The newest message is at the top of the pane, so its first line is what the last run
    // reported.
    QString primeiraLinha(const TFrmSQL& janela) {
        return janela.Memo1->toPlainText().section(QLatin1Char('\n'), 0, 0);
    }
    // Counts the rows of a table; marcas_teste staying at 1 shows that no statement wrote to it.
    int contagem(const QString& tabela) {
        return db_.scalar(QStringLiteral("select count(*) from ") + tabela).toInt();
    }

private Q_SLOTS:
    void initTestCase() {
        db_.open(base_.embedded());
        SessaoTeste::abre(db_, programa_.path());
        JanelasComuns::registraTodas(WindowRegistry::instance());
        // One row, so any write through the procedure would show as a second row.
        db_.exec(QStringLiteral("create table marcas_teste (n integer)"));
        db_.exec(QStringLiteral("insert into marcas_teste values (1)"));
        // A selectable procedure that writes as it is read.
        db_.exec(QStringLiteral("create procedure marca_teste returns (n integer) as begin "
                                "insert into marcas_teste values (2); n = 2; suspend; end"));
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        db_.exec(QStringLiteral("delete from relatorios"));
        const qint64 relatorio =
            db_.scalar(QStringLiteral("insert into relatorios (titulo, menu, sql, modulo) values ('Itens', "
                                      "'MenuItens', 'select 1 from rdb$database', 'MIREL') returning id"))
                .toLongLong();
        // A new sub-detail per test, so a query saved in one test never shows up in another.
        subDetalhe_ =
            db_.scalar(QStringLiteral("insert into relobjetos (idrelatorio, idtipo, nome) values (?, 4, "
                                      "'RLSubDetail1') returning id"),
                       {relatorio})
                .toLongLong();
    }
    void cleanup() { QCOMPARE(ui_->pending(), 0); }
    void cleanupTestCase() { WindowRegistry::instance().destroiTodas(); }

    void executa_data() {
        QTest::addColumn<QString>("sql");
        // An empty value here means the run was refused before any query ran.
        QTest::addColumn<QString>("pane");       // the pane's first line after the run; empty: nothing ran
        QTest::addColumn<QStringList>("caixas"); // how the message boxes begin
        // Rows the grid must hold after the run.
        QTest::addColumn<int>("linhas");
        QTest::newRow("consulta") << QStringLiteral(
                                         "select n, 'Ação\nnova' as texto from marcas_teste\nunion all "
                                         "select 5, null from rdb$database")
                                  << QStringLiteral("Comando executado com sucesso. 2 registros retornados.")
                                  << QStringList() << 2;
        QTest::newRow("cte") << QStringLiteral(
                                    "with t as (select n from marcas_teste) select * from t where n > 7")
                             << QStringLiteral("Comando executado com sucesso. 0 registros retornados.")
                             << QStringList() << 0;
        QTest::newRow("procedimento que grava")
            << QStringLiteral("select n from marca_teste") << QString()
            << QStringList{QStringLiteral(
                               "Consulta inválida!\r\n\r\nattempted update during read-only transaction"),
                           QStringLiteral("Erro ao validar a consulta!")}
            << 0;
        QTest::newRow("erro depois da primeira linha")
            << QStringLiteral(
                   "select 1 / (2 - n) as q from (select 1 as n from rdb$database union all select 2 "
                   "from rdb$database)")
            << QStringLiteral("arithmetic exception") << QStringList() << 0;
        QTest::newRow("delete") << QStringLiteral("delete from marcas_teste") << QString()
                                << QStringList{QStringLiteral(
                                                   "Consulta inválida!\r\n\r\nApenas consultas (SELECT) "
                                                   "podem ser abertas."),
                                               QStringLiteral("Erro ao validar a consulta!")}
                                << 0;
    }
    void executa() {
        QFETCH(QString, sql);
        QFETCH(QString, pane);
        QFETCH(QStringList, caixas);
        QFETCH(int, linhas);
        TFrmSQL janela(db_, subDetalhe_);
        janela.DBAdvMemo1->setPlainText(sql);
        janela.ToolButton1->trigger();
        // The boxes begin with the texts given; the database may add lines of its own.
        QCOMPARE(ui_->texts().size(), caixas.size());
        // Only the start of each box text is compared, because the database may append detail
        // after it.
        for (qsizetype i = 0; i < caixas.size(); ++i)
            QVERIFY2(ui_->texts()[i].startsWith(caixas[i]), qPrintable(ui_->texts()[i]));
        if (pane.isEmpty())
            QVERIFY(janela.Memo1->toPlainText().isEmpty());
        else
            QVERIFY2(primeiraLinha(janela).contains(pane), qPrintable(janela.Memo1->toPlainText()));
        QCOMPARE(janela.DBGrid1->model()->rowCount(), linhas);
        QCOMPARE(contagem(QStringLiteral("marcas_teste")), 1);
        // Running never stores the query.
        QVERIFY(!janela.gravou());
    }

    // Each run goes on top of the earlier ones, an empty line between; the grid keeps a memo on one line.
    void mensagensEmOrdem() {
        TFrmSQL janela(db_, subDetalhe_);
        janela.show();
        // The window must be exposed so the F9 key press reaches the editor.
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        janela.DBAdvMemo1->setPlainText(QStringLiteral("select 'a\nb' as texto from rdb$database"));
        QTest::keyClick(janela.DBAdvMemo1, Qt::Key_F9);
        // The line break in the value shows as a space in the grid's cell.
        QCOMPARE(janela.DBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("a b"));
        janela.DBAdvMemo1->setPlainText(QStringLiteral("select 1 / (2 - n) from (select 1 as n from "
                                                       "rdb$database union all select 2 from rdb$database)"));
        janela.Executar1->trigger();
        const QString texto = janela.Memo1->toPlainText();
        QVERIFY2(texto.section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("arithmetic exception")),
                 qPrintable(texto));
        // The earlier success stays below the newer error, each message followed by an empty line.
        QVERIFY2(
            texto.endsWith(QStringLiteral("\n\nComando executado com sucesso. 1 registros retornados.\n\n")),
            qPrintable(texto));
    }

    // A prompt the user cancels leaves an empty statement: it runs, and the pane says why it could not.
    void promptCancelado() {
        TFrmSQL janela(db_, subDetalhe_);
        janela.DBAdvMemo1->setPlainText(
            QStringLiteral("select n from marcas_teste where <DATA> > current_date"));
        // The placeholder opens the FrmData prompt; rejecting it leaves nothing to put in.
        ui_->onModal(ScriptedUiService::reject);
        janela.ToolButton1->trigger();
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("FrmData"));
        QVERIFY2(!primeiraLinha(janela).isEmpty() &&
                     !primeiraLinha(janela).startsWith(QStringLiteral("Comando")),
                 qPrintable(janela.Memo1->toPlainText()));
        // Nothing ran, so the grid is empty and the table unchanged.
        QCOMPARE(janela.DBGrid1->model()->rowCount(), 0);
        QCOMPARE(contagem(QStringLiteral("marcas_teste")), 1);
    }

    void salvaECarrega() {
        {
            TFrmSQL janela(db_, subDetalhe_);
            // A new sub-detail has no stored query.
            QVERIFY(janela.DBAdvMemo1->toPlainText().isEmpty());
            janela.DBAdvMemo1->setPlainText(QStringLiteral("select 'Relação' from rdb$database"));
            janela.Salvar1->trigger();
            QVERIFY(janela.gravou());
            // Saving clears the editor's modified flag.
            QVERIFY(!janela.DBAdvMemo1->modificado());
            QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Consulta salva com sucesso.")});
        }
        TFrmSQL janela(db_, subDetalhe_);
        QCOMPARE(janela.DBAdvMemo1->toPlainText(), QStringLiteral("select 'Relação' from rdb$database"));
        // Sair stores nothing more.
        janela.DBAdvMemo1->setPlainText(QStringLiteral("select 2 from rdb$database"));
        // Leaving stores nothing more: a window opened afterwards still reads the saved query.
        janela.ToolButton4->trigger();
        QCOMPARE(TFrmSQL(db_, subDetalhe_).DBAdvMemo1->toPlainText(),
                 QStringLiteral("select 'Relação' from rdb$database"));
    }

    void clipBoard() {
        TFrmSQL janela(db_, subDetalhe_);
        janela.ToolButton3->trigger();
        // With no query typed, nothing is copied and a box says so.
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("A consulta ainda não foi gerada!")});
        janela.DBAdvMemo1->setPlainText(
            QStringLiteral("select * from itens where idinstituicao = <IDINSTITUICAO>"));
        janela.ToolButton3->trigger();
        // The copy has the placeholder replaced by the session's institution id.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("select * from itens where idinstituicao = ") +
                     QString::number(DM1::IDInstituicao));
    }

private:
    // The embedded database that initTestCase opens.
    TestDatabase base_;
    // The validation and the placeholders use the program's session.
    TDM dm_;
    // Bound in declaration order, so it must stay declared after dm_.
    Database& db_ = dm_.ZConnection1;
    // The program folder that the session is opened on.
    QTemporaryDir programa_;
    ScriptedUiService* ui_ = nullptr;
    // Id of the sub-detail object that init makes for each test.
    qint64 subDetalhe_ = 0;
};

QTEST_MAIN(TestFrmSQL)
#include "tst_FrmSQL.moc"
