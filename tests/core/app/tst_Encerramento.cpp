#include "core/app/Aplicacao.h"
#include "core/app/DM.h"
#include "core/app/Form1.h"
#include "core/base/DM1.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <vector>

// How a running program ends when the system asks it to: the TERM signal, or Qt's quit (a session's end,
// "--encerra-apos-iniciar"). Runs in the programs' own application class.
class TestEncerramento : public QObject {
    Q_OBJECT

private:
    Database& db() { return dm_.ZConnection1; }
    int saidas() {
        if (!db().isOpen())
            db().open(base_.embedded());
        return db()
            .scalar(QStringLiteral("select count(*) from acessos where descricao = 'Abandonou o sistema.' "
                                   "and usuario = 'ana'"))
            .toInt();
    }

private Q_SLOTS:
    void initTestCase() {
        DM1::Caminho = folder_.path() + QLatin1Char('/');
        DM1::Modulo = QStringLiteral("MIREL");
        // The attachment comes after the application took TERM over: it must leave it so.
        db().open(base_.embedded());
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        DM1::Terminando = false;
        DM1::NomeUsuario = QStringLiteral("ana");
        DM1::BackupAutomatico = false;
    }

    // The main window leaves through its exit path (the audit row, the disconnection) without asking
    // whether to leave: nobody may be there to answer. TERM comes last: a second one ends the process.
    void askedToEndItLeavesWithoutTheQuestion_data() {
        QTest::addColumn<bool>("sinal");
        QTest::newRow("quit") << false;
        QTest::newRow("TERM") << true;
    }
    void askedToEndItLeavesWithoutTheQuestion() {
        QFETCH(bool, sinal);
        const int antes = saidas();
        TForm1 principal;
        principal.show();
        if (sinal)
            QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        else
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        // Nothing waits forever: a program that did not leave is ended with 1.
        QTimer guarda;
        guarda.setSingleShot(true);
        connect(&guarda, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guarda.start(30000);
        QCOMPARE(TAplicacao::exec(), 0);
        QCOMPARE(ui_->messages().size(), 0);
        QVERIFY(DM1::Terminando);
        QVERIFY(!principal.isVisible());
        QVERIFY(!db().isOpen());
        QCOMPARE(saidas(), antes + 1);
    }

private:
    QTemporaryDir folder_;
    TestDatabase base_;
    TDM dm_;
    ScriptedUiService* ui_ = nullptr;
};

int main(int argc, char** argv) {
    TAplicacao app(argc, argv);
    TestEncerramento teste;
    // The test harness's own handling of TERM would come before the program's.
    std::vector<char*> argumentos(argv, argv + argc);
    static char semTratador[] = "-nocrashhandler";
    argumentos.push_back(semTratador);
    return QTest::qExec(&teste, int(argumentos.size()), argumentos.data());
}

#include "tst_Encerramento.moc"
