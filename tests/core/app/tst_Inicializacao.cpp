#include "core/app/Aplicacao.h"
#include "core/app/DM.h"
#include "core/app/FrmInicial.h"
#include "core/app/Inicializacao.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Programa.h"
#include "core/data/EsperaAnexo.h"
#include "core/platform/InstanciaUnica.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QtTest>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <sys/wait.h>
#include <thread>

namespace {

// An install tree: PASTA/MIREL/ with its settings file, PASTA/BD/VORN.FDB, the secrets file
// PASTA/segredos.ini.
class Instalacao {
public:
    explicit Instalacao(bool configurada) {
        QDir().mkpath(programa());
        QDir().mkpath(dir_.filePath(QStringLiteral("BD")));
        TestDatabase::copySecretsTo(dir_.path());
        QFile::copy(base_.path(), banco());
        QFile::setPermissions(banco(), QFile::ReadOwner | QFile::WriteOwner);
        QFile ini(programa() + QStringLiteral("MIREL.ini"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Config]\r\nServidor=\r\n");
        if (configurada) {
            Database db(QStringLiteral("instalacao"));
            ConnectionSettings conexao = base_.embedded();
            conexao.path = banco();
            db.open(conexao);
            db.exec(
                QStringLiteral("insert into configuracoes (modulo, nome) values ('MIREL', 'Prefeitura')"));
        }
    }
    QString programa() const { return dir_.filePath(QStringLiteral("MIREL")) + QLatin1Char('/'); }
    QString segredos() const { return dir_.filePath(QStringLiteral("segredos.ini")); }
    QString banco() const { return dir_.filePath(QStringLiteral("BD/VORN.FDB")); }
    ConnectionSettings conexao() const {
        ConnectionSettings c = base_.embedded();
        c.path = banco();
        return c;
    }
    // The built program, copied into the tree.
    QString binario() const {
        const QString destino = programa() + QStringLiteral("Mirel");
        if (!QFile::exists(destino))
            QFile::copy(qEnvironmentVariable("VORN_BUILD_DIR") + QStringLiteral("/warehouse/Mirel"), destino);
        return destino;
    }
    void semBackupAutomatico() const {
        QFile ini(programa() + QStringLiteral("MIREL.ini"));
        if (ini.open(QIODevice::Append))
            ini.write("BackupAutomatico=0\r\n");
    }

private:
    TestDatabase base_;
    QTemporaryDir dir_;
};

// Watches the splash of a start that waits for the database: each text its notice paints while shown, and
// what it shows once the start is done. The first paint calls aoPintar.
class VigiaEspera : public QObject {
public:
    explicit VigiaEspera(std::function<void()> aoPintar) : aoPintar_(std::move(aoPintar)) {
        connect(&procura_, &QTimer::timeout, this, [this] {
            for (QWidget* janela : QApplication::topLevelWidgets())
                if (auto* splash = qobject_cast<TFrmInicial*>(janela); splash && espera == nullptr) {
                    espera = splash->Espera;
                    espera->installEventFilter(this);
                }
        });
        procura_.start(20);
    }
    QStringList pintados;
    // The notice of the splash, once there is one.
    QPointer<QLabel> espera;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == espera && evento->type() == QEvent::Paint && espera->isVisible()) {
            pintados << espera->text();
            if (aoPintar_)
                std::exchange(aoPintar_, {})();
        }
        return false;
    }

private:
    std::function<void()> aoPintar_;
    QTimer procura_;
};

const QString seguraBanco = QStringLiteral("--segura-banco");

} // namespace

class TestInicializacao : public QObject {
    Q_OBJECT

private:
    Programa mirel(const Instalacao& instalacao) {
        Programa p;
        p.modulo = QStringLiteral("MIREL");
        p.titulo = QStringLiteral("Mirel - Almoxarifado");
        p.maximoBarra = 60;
        p.exibeErros = true;
        p.caminho = instalacao.programa();
        p.registraJanelas = [this](WindowRegistry& janelas) {
            for (const QString& nome :
                 {QStringLiteral("FrmEvolucao"), QStringLiteral("Form1"), QStringLiteral("FrmLoc")})
                janelas.registra(nome, [this, nome] {
                    criadas_ << nome;
                    return std::make_unique<QWidget>();
                });
        };
        p.processaPacotes = [this] { ++pacotes_; };
        return p;
    }

private Q_SLOTS:
    void initTestCase() {
        // The single-instance lock lives in the user's runtime folder: one of the test's own.
        QVERIFY(
            QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        TAplicacao::setTitulo(QStringLiteral("Mirel - Almoxarifado"));
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        DM1::Terminando = false;
        criadas_.clear();
        pacotes_ = 0;
    }
    void cleanup() { Inicializacao::encerra(); }

    void theSplashBarStaysFullPastItsMaximum() {
        Instalacao instalacao(true);
        Programa programa = mirel(instalacao);
        programa.maximoBarra = 2;
        TFrmInicial splash(programa);
        QCOMPARE(splash.minimumSize(), QSize(373, 124));
        QCOMPARE(splash.maximumSize(), QSize(373, 124));
        QCOMPARE(splash.Barra->geometry(), QRect(2, 104, 367, 17));
        QCOMPARE(splash.Image1->geometry(), QRect(0, 0, 372, 101));
        QCOMPARE(splash.windowTitle(), QStringLiteral("Mirel - Almoxarifado"));
        int criadas = 0;
        for (int i = 0; i < 3; ++i)
            splash.CriaForm([&] { ++criadas; });
        QCOMPARE(criadas, 3);
        QCOMPARE(splash.Barra->value(), 2);
        QCOMPARE(splash.windowTitle(), QStringLiteral("MIREL - ALMOXARIFADO - Carregando sistema..."));
    }

    // The splash's notice names the server as the settings write it, whatever its characters: a name that
    // reads as markup is shown as it is, not drawn as markup.
    void theWaitNoticeShowsTheServersNameAsItIs_data() {
        QTest::addColumn<QString>("servidor");
        QTest::newRow("plain") << QStringLiteral("servidor");
        QTest::newRow("markup") << QStringLiteral("<b>servidor</b>");
        QTest::newRow("entity") << QStringLiteral("&lt;servidor");
    }
    void theWaitNoticeShowsTheServersNameAsItIs() {
        QFETCH(QString, servidor);
        Instalacao instalacao(true);
        TFrmInicial splash(mirel(instalacao));
        ConnectionSettings conexao;
        conexao.server = servidor;
        conexao.path = QStringLiteral("/srv/VORN.FDB");
        splash.EsperaBanco(true, conexao);
        const QString texto = QStringLiteral("Aguardando a resposta do servidor do banco de dados (") +
                              servidor + QStringLiteral(")...");
        QCOMPARE(splash.Espera->text(), texto);
        // What is drawn, as assistive technology reads it.
        QAccessibleInterface* lido = QAccessible::queryAccessibleInterface(splash.Espera);
        QVERIFY(lido);
        QCOMPARE(lido->text(QAccessible::Name), texto);
        splash.EsperaBanco(false, conexao);
        QVERIFY(splash.Espera->isHidden());
    }

    void theFirstInstanceStartsUpToTheMainWindow() {
        Instalacao instalacao(true);
        QVERIFY(Inicializacao::inicia(mirel(instalacao)));
        QVERIFY(ui_->messages().isEmpty());
        QVERIFY(DM && DM->ZConnection1.isOpen());
        QCOMPARE(DM1::Caminho, instalacao.programa());
        QCOMPARE(DM1::PathBanco, instalacao.banco());
        QVERIFY2(DM1::Versao.startsWith(QStringLiteral("Versão : ")), qPrintable(DM1::Versao));
        QVERIFY2(QRegularExpression(QStringLiteral("^.+ \\[.*\\]$")).match(DM1::Terminal).hasMatch(),
                 qPrintable(DM1::Terminal));
        QCOMPARE(DM1::CampoPadrao, QStringLiteral("Item"));
        QCOMPARE(DM1::FormatoDataSQL, QStringLiteral("YYYY-MM-DD"));
        QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
        // Qt's own dialogs and buttons speak Portuguese too.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
        QCOMPARE(QCoreApplication::translate("QColorDialog", "Select Color"),
                 QStringLiteral("Selecionar cor"));
        QCOMPARE(criadas_, (QStringList{QStringLiteral("FrmEvolucao"), QStringLiteral("Form1")}));
        QCOMPARE(pacotes_, 1);
        QVERIFY(!DM1::Terminando);
        // Any other window is made the first time it is asked for, and only then.
        WindowRegistry& janelas = WindowRegistry::instance();
        QWidget* loc = &janelas.janela(QStringLiteral("FrmLoc"));
        QCOMPARE(&janelas.janela(QStringLiteral("FrmLoc")), loc);
        QCOMPARE(criadas_, (QStringList{"FrmEvolucao", "Form1", "FrmLoc"}));
    }

    void aSecondInstanceSaysSoConnectsAndEnds() {
        // The first instance: the real program, held up by its connection failure message.
        Instalacao outra(false);
        const QString binario = outra.programa() + QStringLiteral("Mirel");
        QVERIFY(QFile::copy(qEnvironmentVariable("VORN_BUILD_DIR") + QStringLiteral("/warehouse/Mirel"),
                            binario));
        QFile::remove(outra.banco());
        QProcess primeira;
        primeira.start(binario, {QStringLiteral("-platform"), QStringLiteral("offscreen")});
        QVERIFY(primeira.waitForStarted());
        const QString trava = runtime_.filePath(QStringLiteral("vorn-MIREL.lock"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(trava), 30000);

        Instalacao instalacao(true);
        QVERIFY(!Inicializacao::inicia(mirel(instalacao)));
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("O sistema já esta em execução!")});
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Informação"));
        QVERIFY(DM1::Terminando);
        // The rest of the start-up still runs: connection and windows; the package intake does not.
        QVERIFY(DM->ZConnection1.isOpen());
        QCOMPARE(criadas_.size(), 2);
        QCOMPARE(pacotes_, 0);

        // Once the first instance is gone its lock is taken over.
        Inicializacao::encerra();
        QVERIFY(!InstanciaUnica::adquire(QStringLiteral("MIREL")));
        primeira.kill();
        QVERIFY(primeira.waitForFinished());
        QVERIFY(InstanciaUnica::adquire(QStringLiteral("MIREL")));
    }

    // A second instance of a program not yet configured says so and ends: no more messages, no settings
    // window.
    void aSecondInstanceNotYetConfiguredEndsAfterItsMessage() {
        Instalacao outra(false);
        QFile::remove(outra.banco());
        QProcess primeira;
        primeira.start(outra.binario(), {QStringLiteral("-platform"), QStringLiteral("offscreen")});
        QVERIFY(primeira.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime_.filePath(QStringLiteral("vorn-MIREL.lock"))), 30000);

        Instalacao instalacao(false);
        Programa programa = mirel(instalacao);
        const auto registra = programa.registraJanelas;
        programa.registraJanelas = [registra](WindowRegistry& janelas) {
            registra(janelas);
            janelas.registra(QStringLiteral("FrmSetup"), WindowRegistry::Fabrica([] {
                                 auto setup = std::make_unique<QDialog>();
                                 setup->setObjectName(QStringLiteral("FrmSetup"));
                                 return std::unique_ptr<QWidget>(std::move(setup));
                             }));
        };
        QVERIFY(!Inicializacao::inicia(programa));
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("O sistema já esta em execução!")});
        QCOMPARE(ui_->messages().size(), 1);
        QVERIFY(DM->ZConnection1.isOpen());
        primeira.kill();
        QVERIFY(primeira.waitForFinished());
    }

    // The real program of this computer holds the database and does not answer (stopped: as one that died
    // and was not reaped yet, it keeps its locks): the engine keeps the next start waiting. The splash says
    // what it waits for, painting meanwhile, and the text goes once the attachment answers (the program
    // killed and reaped).
    void aStartWaitingForTheDatabaseSaysWhatFor() {
        Instalacao instalacao(true);
        instalacao.semBackupAutomatico();
        // Attached and idle when it says so.
        QProcess outro;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("VORN_SENHA"), instalacao.conexao().password);
        outro.setProcessEnvironment(ambiente);
        outro.start(QCoreApplication::applicationFilePath(),
                    {seguraBanco, instalacao.banco(), instalacao.conexao().user});
        QVERIFY(outro.waitForStarted());
        QDeadlineTimer prazo(std::chrono::minutes(1));
        while (!outro.canReadLine() && outro.state() == QProcess::Running && !prazo.hasExpired())
            outro.waitForReadyRead(1000);
        QCOMPARE(outro.readLine().trimmed(), QByteArrayLiteral("pronto"));
        const pid_t pid = static_cast<pid_t>(outro.processId());
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        // Killed once the notice painted; at the latest after a minute, so that a start that cannot say
        // anything fails instead of waiting for ever.
        std::mutex trava;
        std::condition_variable sinal;
        bool solto = false;
        const auto solta = [&] {
            const std::lock_guard<std::mutex> guarda(trava);
            if (!solto)
                ::kill(pid, SIGKILL);
            solto = true;
            sinal.notify_all();
        };
        std::thread limite([&] {
            std::unique_lock<std::mutex> guarda(trava);
            if (!sinal.wait_for(guarda, std::chrono::minutes(1), [&] { return solto; })) {
                // Reaped here: the main thread, stuck in the engine, cannot.
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                solto = true;
            }
        });
        VigiaEspera vigia(solta);
        const bool iniciou = Inicializacao::inicia(mirel(instalacao));
        solta();
        limite.join();
        QTRY_COMPARE_WITH_TIMEOUT(outro.state(), QProcess::NotRunning, 30000);
        QVERIFY(iniciou);
        QVERIFY(DM->ZConnection1.isOpen());
        QVERIFY(ui_->messages().isEmpty());
        QVERIFY(!vigia.pintados.isEmpty());
        QCOMPARE(
            vigia.pintados.constFirst(),
            QStringLiteral("Aguardando a liberação do banco de dados, que ainda está preso por outro "
                           "programa deste computador (por exemplo, um programa encerrado há pouco)..."));
        QVERIFY(vigia.espera);
        QVERIFY(vigia.espera->isHidden());
        QVERIFY(vigia.espera->text().isEmpty());
    }

    // A window the user works in (a modal one, such as the script's window a start opens) that attaches while
    // the start waits: none of its own timers runs in the middle of the attachment (a timer that asks the
    // database would use a connection still being opened), and the attachment opens.
    void aModalWindowsTimersWaitForItsAttachment() {
        Instalacao instalacao(true);
        const EsperaAnexo espera(std::chrono::milliseconds(0), [](bool, const ConnectionSettings&) {});
        QDialog janela;
        Database db(QStringLiteral("modal"));
        bool anexando = false;
        bool durante = false;
        QTimer relogio;
        relogio.setInterval(0);
        connect(&relogio, &QTimer::timeout, &janela, [&] { durante = durante || anexando; });
        QTimer::singleShot(0, &janela, [&] {
            relogio.start();
            anexando = true;
            db.open(instalacao.conexao());
            anexando = false;
            janela.accept();
        });
        janela.exec();
        QVERIFY(db.isOpen());
        QVERIFY(!durante);
    }

    // An attachment that fails while the start waits for it fails in the same words as one made at once.
    void aFailedAttachmentWhileWaitingSaysWhatItAlwaysSaid_data() {
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("missing file") << QStringLiteral("BD/NADA.FDB");
        QTest::newRow("not a database") << QStringLiteral("segredos.ini");
    }
    void aFailedAttachmentWhileWaitingSaysWhatItAlwaysSaid() {
        QFETCH(QString, arquivo);
        Instalacao instalacao(true);
        ConnectionSettings conexao = instalacao.conexao();
        conexao.path = QFileInfo(instalacao.segredos()).dir().filePath(arquivo);
        const auto falha = [&] {
            try {
                Database(QStringLiteral("falha")).open(conexao);
            } catch (const AppError& erro) {
                return erro.message();
            }
            return QString();
        };
        const QString direta = falha();
        QVERIFY(!direta.isEmpty());
        const EsperaAnexo espera(std::chrono::milliseconds(0), [](bool, const ConnectionSettings&) {});
        QCOMPARE(falha(), direta);
    }

    // TERM ends the real program, after the database engine was loaded, through its exit path and
    // without questions: while it waits in its start-up (the settings still to be made), and at its
    // main window.
    void termEndsTheProgram_data() {
        QTest::addColumn<bool>("configurada");
        QTest::newRow("waiting in its start-up") << false;
        QTest::newRow("at its main window") << true;
    }
    void termEndsTheProgram() {
        QFETCH(bool, configurada);
        Instalacao instalacao(configurada);
        instalacao.semBackupAutomatico();
        QProcess programa;
        programa.setProcessEnvironment(ambiente());
        programa.start(instalacao.binario(), {QStringLiteral("-platform"), QStringLiteral("offscreen")});
        QVERIFY(programa.waitForStarted());
        // Its attachment shows once the engine is loaded in it.
        Database monitor(QStringLiteral("monitor"));
        monitor.open(instalacao.conexao());
        QTRY_VERIFY_WITH_TIMEOUT(
            monitor.scalar(QStringLiteral("select count(*) from mon$attachments where mon$server_pid = ?"),
                           {programa.processId()})
                    .toInt() > 0,
            60000);
        // The attachment shows a moment before the client's call returns and the program's own handlers
        // are back: a TERM inside that moment reaches the client's handler, which keeps the process.
        QTest::qWait(2000);
        programa.terminate();
        QVERIFY2(programa.waitForFinished(30000), "TERM did not end the program");
        QCOMPARE(programa.exitStatus(), QProcess::NormalExit);
        QCOMPARE(programa.exitCode(), 0);
    }

    // Asked to end as soon as it starts, the program leaves through its exit path: the audit row, and
    // no question that would hold it.
    void encerraAposIniciarLeavesThroughTheExitPath() {
        Instalacao instalacao(true);
        instalacao.semBackupAutomatico();
        QProcess programa;
        programa.setProcessEnvironment(ambiente());
        programa.start(instalacao.binario(), {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                              QStringLiteral("--encerra-apos-iniciar")});
        QVERIFY2(programa.waitForFinished(60000), "the program did not end");
        QCOMPARE(programa.exitStatus(), QProcess::NormalExit);
        QCOMPARE(programa.exitCode(), 0);
        Database db(QStringLiteral("depois"));
        db.open(instalacao.conexao());
        QCOMPARE(
            db.scalar(QStringLiteral("select count(*) from acessos where descricao = 'Abandonou o sistema.'"))
                .toInt(),
            1);
    }

    void theCheckOptionSays_data() {
        QTest::addColumn<bool>("segredos");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("saida"); // {banco} and {segredos}: the install tree's files
        QTest::newRow("connected") << true << 0
                                   << "MIREL: banco de dados conectado ({banco}), 0 configurações.\n";
        QTest::newRow("without the installation's secrets")
            << false << 1
            << "MIREL: Os segredos desta instalação (a senha do banco de dados e as chaves do sistema) não "
               "foram "
               "encontrados em \"{segredos}\". Sem eles o sistema não pode acessar o banco de dados e será "
               "finalizado.\n";
    }
    void theCheckOptionSays() {
        QFETCH(bool, segredos);
        QFETCH(int, codigo);
        QFETCH(QString, saida);
        Instalacao instalacao(false);
        if (!segredos)
            QFile::remove(instalacao.segredos());
        const QString binario = instalacao.programa() + QStringLiteral("Mirel");
        QVERIFY(QFile::copy(qEnvironmentVariable("VORN_BUILD_DIR") + QStringLiteral("/warehouse/Mirel"),
                            binario));
        QProcess check;
        check.start(binario, {QStringLiteral("--check")});
        QVERIFY(check.waitForFinished(60000));
        QCOMPARE(check.exitCode(), codigo);
        QCOMPARE(QString::fromUtf8(check.readAllStandardOutput()),
                 saida.replace(QStringLiteral("{banco}"), instalacao.banco())
                     .replace(QStringLiteral("{segredos}"), instalacao.segredos()));
    }

private:
    // The environment of a program of its own: its own runtime folder, so that its single-instance
    // lock meets no other.
    QProcessEnvironment ambiente() {
        runtimes_.push_back(std::make_unique<QTemporaryDir>());
        QFile::setPermissions(runtimes_.back()->path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimes_.back()->path());
        return env;
    }

    QTemporaryDir runtime_;
    std::vector<std::unique_ptr<QTemporaryDir>> runtimes_;
    ScriptedUiService* ui_ = nullptr;
    QStringList criadas_;
    int pacotes_ = 0;
};

// The other program of the test that waits for the database: attaches to the file (user, password in
// VORN_SENHA), reads, says "pronto" and holds the attachment until its input closes.
int segura(const QString& banco, const QString& usuario) {
    ConnectionSettings conexao;
    conexao.path = banco;
    conexao.user = usuario;
    conexao.password = qEnvironmentVariable("VORN_SENHA");
    Database db(QStringLiteral("segura"));
    db.open(conexao);
    db.scalar(QStringLiteral("select count(*) from configuracoes"));
    std::fputs("pronto\n", stdout);
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (app.arguments().value(1) == seguraBanco)
        return segura(app.arguments().value(2), app.arguments().value(3));
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestInicializacao teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}
#include "tst_Inicializacao.moc"
