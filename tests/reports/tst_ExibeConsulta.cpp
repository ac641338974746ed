#include "core/data/Database.h"
#include "core/dialogs/FrmExibeDados.h"
#include "core/dialogs/JanelasComuns.h"
#include "core/ui/WindowRegistry.h"
#include "reports/designer/ExibeConsulta.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// "Exibir dados" on a query of tens of millions of rows: the window shows the first rows and answers
// input while the database counts the rest beside it, and "Fechar" ends the count on the server.
class TestExibeConsulta : public QObject {
    Q_OBJECT

private:
    // Whether a count of "Exibir dados" runs on the server now.
    bool contando() {
        return db_.scalar(QStringLiteral("select count(*) from mon$statements where mon$state = 1 and "
                                         "mon$sql_text starting with 'select count(*) from ('"))
                   .toInt() > 0;
    }

private Q_SLOTS:
    void initTestCase() {
        db_.open(base_.embedded());
        SessaoTeste::abre(db_, programa_.path());
        JanelasComuns::registraTodas(WindowRegistry::instance());
    }
    void init() { ui_ = &ScriptedUiService::install(); }
    void cleanup() { QCOMPARE(ui_->pending(), 0); }
    void cleanupTestCase() { WindowRegistry::instance().destroiTodas(); }

    void aLongCountLeavesTheWindowFreeAndEndsOnClose() {
        QVERIFY(db_.scalar(QStringLiteral("select count(*) from cidades")).toInt() > 1000);
        bool livre = false;
        bool fechou = false;
        int linhas = 0;
        QString contagem;
        ui_->onModal(ScriptedUiService::checked([&](QDialog& dialogo) {
            auto& janela = static_cast<TFrmExibeDados&>(dialogo);
            // The window's own loop runs (qWaitFor turns it) while the server counts.
            livre = QTest::qWaitFor([&] { return contando(); }, 20000);
            linhas = janela.DBGrid1->model()->rowCount();
            contagem = janela.Label1->text();
            QTest::mouseClick(janela.Button1, Qt::LeftButton);
            fechou = !janela.isVisible();
        }));
        ExibeConsulta::exibe(db_, QStringLiteral("select a.id, b.nome from cidades a, cidades b"));
        QVERIFY(livre);
        QVERIFY2(linhas > 0, qPrintable(QString::number(linhas)));
        QCOMPARE(contagem, QString());
        QVERIFY(fechou);
        QVERIFY(QTest::qWaitFor([&] { return !contando(); }, 5000));
        QVERIFY(ui_->texts().isEmpty());
    }

    // A count that ends shows its number, as before.
    void aCountThatEndsShowsTheNumber() {
        QString contagem;
        ui_->onModal(ScriptedUiService::checked([&](QDialog& dialogo) {
            auto& janela = static_cast<TFrmExibeDados&>(dialogo);
            QTRY_VERIFY(!janela.Label1->text().isEmpty());
            contagem = janela.Label1->text();
        }));
        ExibeConsulta::exibe(db_, QStringLiteral("select a.id from cidades a where a.id <= 250"));
        QCOMPARE(contagem,
                 QString::number(
                     db_.scalar(QStringLiteral("select count(*) from cidades where id <= 250")).toInt()) +
                     QStringLiteral(" registros retornados..."));
    }

private:
    TestDatabase base_;
    QTemporaryDir programa_;
    Database db_;
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestExibeConsulta)
#include "tst_ExibeConsulta.moc"
