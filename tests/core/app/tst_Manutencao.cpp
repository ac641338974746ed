#include "core/app/Backup.h"
#include "core/app/DM.h"
#include "core/app/FrmBackupRestaura.h"
#include "core/app/FuncDB.h"
#include "core/app/Manutencao.h"
#include "core/app/ManutencaoPendente.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Seguranca.h"
#include "core/data/ContagemLeitura.h"
#include "core/data/Database.h"
#include "core/data/FbService.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/AnexoDireto.h"
#include "tests/support/ProgramaConectado.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TerminalAnexado.h"
#include "tests/support/TerminalRecuperacao.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

// Backups through the program's backup window, restores and the maintenance, as the programs run them: the
// data module connected to a database of its own, over TCP through a server of the test or by the engine
// in this process.
class TestManutencao : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        WindowRegistry::instance().registra<TFrmBackupRestaura>(QStringLiteral("FrmBackupRestaura"));
        server_ = std::make_unique<TestServer>();
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        programa_ = std::make_unique<ProgramaConectado>();
        base_ = &programa_->base();
    }
    void cleanup() {
        outro_.reset();
        programa_.reset();
        UiService::setInstance(nullptr);
        QFile::remove(DM1::Caminho + QStringLiteral("MIREL.log"));
    }
    void cleanupTestCase() {
        WindowRegistry::instance().destroiTodas();
        server_.reset();
    }

    void theLogShowsNoRoleAndNoAccountName_data() {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("mostrada");
        QTest::newRow("role") << "gbak:    SQL role: PROGRAMAS"
                              << "";
        QTest::newRow("account, other case") << "gbak:    Owner: vorn_dono"
                                             << "gbak:    Owner: SYSDBA";
        QTest::newRow("other") << "gbak:writing tables"
                               << "gbak:writing tables";
    }
    void theLogShowsNoRoleAndNoAccountName() {
        QFETCH(QString, linha);
        QFETCH(QString, mostrada);
        QCOMPARE(TFrmBackupRestaura::LinhaDoLog(linha, QStringLiteral("VORN_DONO")), mostrada);
    }

    // A backup on leaving the program waits for no one: the window closes by itself on failure too, and the
    // caller gets the server's message to log.
    void theBackupWindowClosesByItself_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("success") << "sucesso";
        QTest::newRow("backup fails") << "pasta";
        QTest::newRow("no service manager") << "servidor";
    }
    void theBackupWindowClosesByItself() {
        QFETCH(QString, caso);
        conecta(false);
        QString arquivo = base_->folder() + QStringLiteral("/sozinho.fbk");
        if (caso == QLatin1String("pasta"))
            arquivo = base_->folder() + QStringLiteral("/nao/existe/x.fbk");
        if (caso == QLatin1String("servidor")) {
            DM1::Servidor = QStringLiteral("127.0.0.1");
            DM1::Porta = 1;
        }
        QString log;
        ui_->onModal(ScriptedUiService::checked([&](QDialog& janela) {
            QTRY_VERIFY_WITH_TIMEOUT(!janela.isVisible(), 60000);
            log = janela.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
        }));
        const bool sucesso = caso == QLatin1String("sucesso");
        try {
            QVERIFY(Backup::GeraBackupBanco(arquivo, false));
            QVERIFY(sucesso);
        } catch (const AppError& erro) {
            QVERIFY2(!sucesso, qPrintable(erro.message()));
            QVERIFY(!erro.message().isEmpty());
        }
        QCOMPARE(
            log.contains(QStringLiteral("Impossível executar a ação! Talvez algumas dependências estejam "
                                        "faltando!")),
            caso == QLatin1String("servidor"));
        if (!sucesso)
            return;
        QVERIFY(log.startsWith(QStringLiteral("Processo iniciado em ")));
        QVERIFY(log.contains(QStringLiteral("gbak:writing tables")));
        QVERIFY(log.contains(QStringLiteral("Processo concluido em ")));
        QVERIFY(!log.contains(Seguranca::usuarioDono(), Qt::CaseInsensitive));
        // Every row of the database is in it: for its owner only.
        QCOMPARE(QFileInfo(arquivo).permissions() & 0x0077, QFileDevice::Permissions());
    }

    void aBackupAskedForWaitsForFecharAndReports() {
        conecta(false);
        const QString arquivo = base_->folder() + QStringLiteral("/pedido.fbk");
        ui_->onModal(ScriptedUiService::checked([](QDialog& janela) {
            auto* fechar = janela.findChild<QPushButton*>(QStringLiteral("Button1"));
            QTRY_VERIFY_WITH_TIMEOUT(fechar->isEnabled(), 60000);
            QVERIFY(janela.isVisible());
            fechar->click();
            QVERIFY(!janela.isVisible());
        }));
        QVERIFY(Backup::GeraBackupBanco(arquivo, true));
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Backup executado com sucesso.")});
    }

    // The restore replaces the database: nobody else may be at work in it, even idle.
    void refusedWhileAnotherIsAttached_data() {
        QTest::addColumn<bool>("manutencao");
        QTest::newRow("restore") << false;
        QTest::newRow("maintenance") << true;
    }
    void refusedWhileAnotherIsAttached() {
        QFETCH(bool, manutencao);
        conecta(true);
        TerminalAnexado outro(base_->overTcp(server_->port()));
        QVERIFY2(outro.anexado(), qPrintable(outro.saida()));
        const QString backup = fazBackup();
        if (manutencao) {
            QVERIFY(!Manutencao::ManutencaoBanco());
        } else {
            ui_->answer(UiService::Resposta::Sim);
            QVERIFY(!Manutencao::RestauraBanco(backup, true));
        }
        const QString inicio = manutencao
                                   ? QStringLiteral("Não é possível executar a manutenção da base de dados")
                                   : QStringLiteral("Não é possível restaurar o backup");
        QCOMPARE(ui_->lastMessage().text,
                 inicio + QStringLiteral(
                              " neste momento! É necessário acesso exclusivo ao banco de dados para este "
                              "procedimento, no entanto, existe(m) 2 usuário(s) conectado(s) ao banco de "
                              "dados neste momento! Processo interrompido."));
        QVERIFY(!QFileInfo::exists(base_->folder() + QStringLiteral("/temp.fbk")));
        // The other terminal is still attached, and the database online and untouched.
        QCOMPARE(Manutencao::UsuariosConectados(), 2);
        QCOMPARE(contaPessoas(), 1);
        // The log says what happened, not the server's words for the refused shutdown.
        QVERIFY(log().contains(ui_->lastMessage().text));
        QVERIFY2(!log().contains(QStringLiteral("shutdown"), Qt::CaseInsensitive), qPrintable(log()));
        QVERIFY(!registrado());
    }

    // The program's own read-only attachment (opened by a report, "Exibir dados" or an export) is not
    // another user: alone, the maintenance runs; with one other terminal the count says 2.
    void theProgramsReadOnlyAttachmentIsNotAnotherUser_data() {
        QTest::addColumn<bool>("outro");
        QTest::newRow("alone") << false;
        QTest::newRow("one other terminal") << true;
    }
    void theProgramsReadOnlyAttachmentIsNotAnotherUser() {
        QFETCH(bool, outro);
        conecta(true);
        DM->ZConnection1.leitura().scalar(QStringLiteral("select count(*) from pessoas"));
        std::optional<TerminalAnexado> terminal;
        if (outro) {
            terminal.emplace(base_->overTcp(server_->port()));
            QVERIFY2(terminal->anexado(), qPrintable(terminal->saida()));
        }
        QCOMPARE(Manutencao::UsuariosConectados(), outro ? 2 : 1);
        if (outro)
            return;
        // The backup, the copy proven, the copy restored over the database through the server.
        for (int janela = 0; janela < 3; ++janela)
            ui_->onModal(fechaSozinha());
        QVERIFY2(Manutencao::ManutencaoBanco(), qPrintable(ui_->texts().join(QLatin1Char('\n'))));
        QCOMPARE(contaPessoas(), 1);
    }

    // Every attachment of this program is the program itself, whatever it was opened for: the count of
    // "Exibir dados" in a thread and attachment of its own while it counts, and any other, whatever program
    // name it sends. A terminal in another process is another user, also on this computer through the same
    // server (the same address) and with the engine in it.
    void everyAttachmentOfTheProgramIsTheProgram_data() { porConexao(); }
    void everyAttachmentOfTheProgramIsTheProgram() {
        QFETCH(bool, tcp);
        conecta(tcp);
        const auto contagem = contagemSemFim(tcp);
        QTRY_VERIFY_WITH_TIMEOUT(anexosLeitura() == 1, 60000);
        AnexoDireto outroNome(sessao(tcp), QByteArrayLiteral("outro programa"));
        QVERIFY2(outroNome.falha().isEmpty(), qPrintable(outroNome.falha()));
        QCOMPARE(Manutencao::UsuariosConectados(), 1);
        QCOMPARE(Manutencao::ListaUsuarios(), QStringList());
        TerminalAnexado terminal(sessao(tcp));
        QVERIFY2(terminal.anexado(), qPrintable(terminal.saida()));
        QCOMPARE(Manutencao::UsuariosConectados(), 2);
        QCOMPARE(Manutencao::ListaUsuarios().size(), 1);
        QCOMPARE(anexosLeitura(), 1);
    }

    // Another terminal is another user whichever way each attaches: through the server or with the engine
    // in it, on this computer. The maintenance is refused and the database left as it was.
    void anotherTerminalCountsWhicheverWayItAttaches_data() {
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<bool>("outroTcp");
        QTest::newRow("server, other through the server") << true << true;
        QTest::newRow("server, other with the engine in it") << true << false;
        QTest::newRow("engine here, other through the server") << false << true;
        QTest::newRow("engine here, other with the engine in it") << false << false;
    }
    void anotherTerminalCountsWhicheverWayItAttaches() {
        QFETCH(bool, tcp);
        QFETCH(bool, outroTcp);
        conecta(tcp);
        TerminalAnexado terminal(sessao(outroTcp));
        QVERIFY2(terminal.anexado(), qPrintable(terminal.saida()));
        QCOMPARE(Manutencao::UsuariosConectados(), 2);
        QCOMPARE(Manutencao::ListaUsuarios().size(), 1);
        QVERIFY(!Manutencao::ManutencaoBanco());
        QVERIFY2(ui_->lastMessage().text.contains(QStringLiteral("existe(m) 2 usuário(s)")),
                 qPrintable(ui_->lastMessage().text));
        QCOMPARE(contaPessoas(), 1);
    }

    // A process attached with the engine in it that stops answering keeps the server from gathering the
    // list of users: a maintenance through the server says so after the limit, and never counts fewer.
    void aTerminalThatDoesNotAnswerIsNotLeftOut() {
        conecta(true);
        TerminalAnexado terminal(base_->embedded());
        QVERIFY2(terminal.anexado(), qPrintable(terminal.saida()));
        ::kill(static_cast<pid_t>(terminal.processo()), SIGSTOP);
        QElapsedTimer relogio;
        relogio.start();
        QString resultado;
        try {
            resultado = QString::number(Manutencao::UsuariosConectados());
        } catch (const AppError& erro) {
            resultado = erro.className() + QLatin1Char(' ') + erro.message();
        }
        ::kill(static_cast<pid_t>(terminal.processo()), SIGCONT);
        QVERIFY2(resultado.startsWith(Manutencao::ListaEsgotada), qPrintable(resultado));
        QVERIFY2(relogio.elapsed() < 30000, qPrintable(QString::number(relogio.elapsed())));
        QCOMPARE(Manutencao::UsuariosConectados(), 2);
    }

    // The program alone with its count of "Exibir dados" still running: the maintenance runs.
    void theProgramsOwnCountDoesNotRefuseTheMaintenance_data() { porConexao(); }
    void theProgramsOwnCountDoesNotRefuseTheMaintenance() {
        QFETCH(bool, tcp);
        conecta(tcp);
        const auto contagem = contagemSemFim(tcp);
        QTRY_VERIFY_WITH_TIMEOUT(anexosLeitura() == 1, 60000);
        for (int janela = 0; janela < (tcp ? 3 : 2); ++janela)
            ui_->onModal(fechaSozinha());
        QVERIFY2(Manutencao::ManutencaoBanco(), qPrintable(ui_->texts().join(QLatin1Char('\n'))));
        QCOMPARE(contaPessoas(), 1);
    }

    // The backup proven in a copy beside the database, then put in its place: by the engine here as soon as
    // the copy is proven, through a server by a restore over it. The database is online, holding the backup's
    // rows, for everyone while the log still waits for "Fechar".
    void aRealBackupComesBack_data() { porConexao(); }
    void aRealBackupComesBack() {
        QFETCH(bool, tcp);
        conecta(tcp);
        const QString backup = fazBackup();
        DM->ZConnection1.exec(QStringLiteral("delete from pessoas"));
        ui_->answer(UiService::Resposta::Sim);
        if (tcp)
            ui_->onModal(fechaSozinha());
        QString log;
        QString lidoPorOutro;
        ui_->onModal(ScriptedUiService::checked([&](QDialog& janela) {
            auto* fechar = janela.findChild<QPushButton*>(QStringLiteral("Button1"));
            QTRY_VERIFY_WITH_TIMEOUT(fechar->isEnabled(), 60000);
            log = janela.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
            try {
                Database outro(QStringLiteral("outro"));
                outro.open(tcp ? base_->overTcp(server_->port()) : base_->embedded());
                lidoPorOutro = outro.scalar(QStringLiteral("select nome from pessoas")).toString();
            } catch (const AppError& erro) {
                lidoPorOutro = erro.message();
            }
        }));
        QVERIFY2(Manutencao::RestauraBanco(backup, true), qPrintable(log.right(600)));
        QCOMPARE(lidoPorOutro, QStringLiteral("antes do backup"));
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Backup restaurado com sucesso."));
        QVERIFY(DM->ZConnection1.isOpen());
        QCOMPARE(DM->ZConnection1.scalar(QStringLiteral("select nome from pessoas")).toString(),
                 QStringLiteral("antes do backup"));
        // The program commits again: the session key reached the restored database's trigger.
        DM->ZConnection1.beginTransaction();
        DM->ZConnection1.exec(QStringLiteral("insert into pessoas values (2, 'depois')"));
        DM->ZConnection1.commit();
        QCOMPARE(contaPessoas(), 2);
        QVERIFY(!QFileInfo::exists(copia()));
        QVERIFY(!registrado());
    }

    void aBadBackupLeavesTheDatabase_data() {
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("truncated, server") << true << "truncado";
        QTest::newRow("no backup, server") << true << "texto";
        QTest::newRow("truncated, engine here") << false << "truncado";
    }
    void aBadBackupLeavesTheDatabase() {
        QFETCH(bool, tcp);
        QFETCH(QString, arquivo);
        conecta(tcp);
        QString backup = fazBackup();
        QFile ruim(base_->folder() + QStringLiteral("/ruim.fbk"));
        QVERIFY(ruim.open(QIODevice::WriteOnly));
        if (arquivo == QLatin1String("truncado")) {
            QFile inteiro(backup);
            QVERIFY(inteiro.open(QIODevice::ReadOnly));
            ruim.write(inteiro.read(inteiro.size() / 2));
        } else {
            ruim.write("isto não é um backup\n");
        }
        ruim.close();
        DM->ZConnection1.exec(QStringLiteral("insert into pessoas values (3, 'depois do backup')"));
        ui_->onModal(fechaSozinha());
        QVERIFY(!Manutencao::RestauraBanco(ruim.fileName(), false));
        QCOMPARE(contaPessoas(), 2);
        QVERIFY(DM->ZConnection1.isOpen());
        QCOMPARE(DM->ZConnection1.scalar(QStringLiteral("select count(*) from pessoas")).toInt(), 2);
        QVERIFY(!QFileInfo::exists(base_->folder() + QStringLiteral("/restauracao_") +
                                   QFileInfo(base_->path()).fileName()));
    }

    // The maintenance in the engine of this program: the rebuilt file takes the database's place.
    void maintenanceKeepsEveryRow() {
        conecta(false);
        DM->ZConnection1.exec(QStringLiteral("insert into pessoas values (2, 'segunda')"));
        ui_->onModal(fechaSozinha());
        ui_->onModal(fechaSozinha());
        QVERIFY(Manutencao::ManutencaoBanco());
        QVERIFY(ui_->texts().isEmpty());
        QCOMPARE(contaPessoas(), 2);
        QVERIFY(DM->ZConnection1.isOpen());
        QVERIFY(QFileInfo::exists(base_->folder() + QStringLiteral("/temp.fbk")));
    }

    // A terminal that attaches after the count of users and commits while the maintenance works (at each
    // window it shows: the backup, the copy, the replace): every row whose commit went through is in the
    // database afterwards, or the maintenance replaced nothing and said so.
    void noCommittedRowIsLost_data() { porConexao(); }
    void noCommittedRowIsLost() {
        QFETCH(bool, tcp);
        conecta(tcp);
        const ConnectionSettings terminal = tcp ? base_->overTcp(server_->port()) : base_->embedded();
        QList<int> confirmadas;
        int proxima = 900001;
        const auto grava = [&] {
            try {
                Database outro(QStringLiteral("terminal"));
                outro.open(terminal);
                outro.setSessionKey(Seguranca::chaveSessao());
                outro.exec(QStringLiteral("insert into pessoas values (?, 'do terminal')"), {proxima});
                confirmadas << proxima;
            } catch (const AppError&) {
                // Refused: nothing of it was committed.
            }
            ++proxima;
        };
        const int janelas = tcp ? 3 : 2;
        for (int i = 0; i < janelas; ++i)
            ui_->onModal(ScriptedUiService::checked([&](QDialog& janela) {
                grava();
                QTRY_VERIFY_WITH_TIMEOUT(!janela.isVisible(), 60000);
                grava();
            }));
        const bool feita = Manutencao::ManutencaoBanco();
        Database db(QStringLiteral("confere"));
        db.open(base_->embedded());
        for (const int id : confirmadas)
            QVERIFY2(db.scalar(QStringLiteral("select count(*) from pessoas where id = ?"), {id}).toInt() ==
                         1,
                     qPrintable(QStringLiteral("row %1 committed and lost").arg(id)));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from pessoas")).toInt(), 1 + confirmadas.size());
        QVERIFY2(feita || !ui_->texts().isEmpty(), "nothing replaced and nothing said");
        QVERIFY(DM->ZConnection1.isOpen());
        QVERIFY(!QFileInfo::exists(copia()));
        QVERIFY(!registrado());
    }

    // The shutdown before a maintenance or restore waits for nobody and ends nobody's work: with another
    // attachment it is refused, and that attachment goes on.
    void theShutdownIsRefusedWhileAnyoneIsAttached() {
        conecta(true);
        DM->ZConnection1.close();
        outro_ = std::make_unique<Database>(QStringLiteral("outro"));
        outro_->open(base_->overTcp(server_->port()));
        QVERIFY_THROWS_EXCEPTION(AppError, FbService(base_->owner()).shutdownIfAlone(base_->path()));
        QCOMPARE(outro_->scalar(QStringLiteral("select count(*) from pessoas")).toInt(), 1);
        outro_.reset();
        FbService(base_->owner()).shutdownIfAlone(base_->path());
        QVERIFY_THROWS_EXCEPTION(AppError, contaPessoas());
        FbService(base_->owner()).online(base_->path());
        QCOMPARE(contaPessoas(), 1);
    }

    // What a job that died left, found by a start on another terminal (a program folder of its own) through
    // the record beside the database: the database it shut down comes back online, said so, and an abandoned
    // copy goes; the work of a job still running is left alone.
    void theNextStartMendsWhatADeadProgramLeft_data() {
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<bool>("vivo");
        QTest::addColumn<bool>("comCopia");
        QTest::newRow("shut down, server") << true << false << false;
        QTest::newRow("shut down, copy under way, server") << true << false << true;
        QTest::newRow("program still at work, server") << true << true << true;
        QTest::newRow("shut down, engine here") << false << false << false;
        QTest::newRow("shut down, copy under way, engine here") << false << false << true;
        QTest::newRow("program still at work, engine here") << false << true << true;
    }
    void theNextStartMendsWhatADeadProgramLeft() {
        QFETCH(bool, tcp);
        QFETCH(bool, vivo);
        QFETCH(bool, comCopia);
        conecta(tcp);
        DM->ZConnection1.close();
        auto marca = std::make_unique<ManutencaoPendente>(QString(), comCopia ? copia() : QString());
        // It shuts the database down, as the jobs do, written down first.
        marca->passaA(ManutencaoPendente::Etapa::Desligado);
        // The process that held it died: its lock went with it.
        if (!vivo)
            marca.reset();
        if (comCopia) {
            QFile parcial(copia());
            QVERIFY(parcial.open(QIODevice::WriteOnly));
            parcial.write("metade de uma cópia");
        }
        QFile script(DM1::Caminho + QStringLiteral("MIREL.sql"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("DROP TABLE pessoas;\r\nCOMMIT;\r\n");
        script.close();
        FbService(base_->owner()).shutdown(base_->path());

        QVERIFY(Manutencao::RecuperaInterrompida());
        QVERIFY(!QFileInfo::exists(DM1::Caminho + QStringLiteral("MIREL.sql")));
        if (vivo) {
            QVERIFY(ui_->texts().isEmpty());
            QVERIFY_THROWS_EXCEPTION(AppError, contaPessoas());
            QVERIFY(QFileInfo::exists(copia()));
            QVERIFY(registrado());
            marca->apaga();
            FbService(base_->owner()).online(base_->path());
            return;
        }
        const QString aviso = QStringLiteral(
            "O banco de dados estava desligado por uma manutenção interrompida e foi reativado.");
        QCOMPARE(ui_->texts(), QStringList{aviso});
        QVERIFY(log().contains(aviso));
        QCOMPARE(contaPessoas(), 1);
        QVERIFY(!QFileInfo::exists(copia()));
        QVERIFY(!registrado());
    }

    // A process that was killed but not yet reaped by its parent still has a number that answers: the lock
    // on the record's file went with it all the same, and a start takes its job for left behind.
    void aKilledProgramNotYetReapedHoldsNothing() {
        conecta(false);
        DM->ZConnection1.close();
        std::make_unique<ManutencaoPendente>().reset();
        const QByteArray trava = QFile::encodeName(registro() + QStringLiteral(".trava"));
        int canal[2];
        QVERIFY(::pipe(canal) == 0);
        const pid_t filho = ::fork();
        if (filho == 0) {
            const int arquivo = ::open(trava.constData(), O_RDWR | O_CREAT, 0600);
            ::flock(arquivo, LOCK_EX);
            (void)!::write(canal[1], "1", 1);
            for (;;)
                ::pause();
        }
        char lido = 0;
        QCOMPARE(::read(canal[0], &lido, 1), ssize_t(1));
        QVERIFY(ManutencaoPendente::le(base_->owner())->vivo);
        ::kill(filho, SIGKILL);
        // Dead and not reaped: a zombie, which kill(pid, 0) still finds.
        QTRY_VERIFY_WITH_TIMEOUT(estadoDoProcesso(filho) == QLatin1Char('Z'), 10000);
        QCOMPARE(::kill(filho, 0), 0);
        QVERIFY(!ManutencaoPendente::le(base_->owner())->vivo);
        ::waitpid(filho, nullptr, 0);
        ::close(canal[0]);
        ::close(canal[1]);
        ManutencaoPendente::assume()->apaga();
    }

    // The server killed while it restores the proven backup over its database: the database attaches shut
    // down and half written. The running terminal says what is kept and ends. A start on another terminal
    // without the owner account says where the work must be finished; one with it offers the replace:
    // declined, nothing is brought online nor deleted and the offer comes again; accepted, every row is back.
    void aReplaceCutByADeadServerIsRunAgain() {
        conecta(true);
        // The replace, the third window: the server goes while it writes the database.
        manutencaoComServidorMorto(2);
        QVERIFY2(ui_->lastMessage().text.startsWith(
                     QStringLiteral("Não foi possível substituir o banco de dados pelo backup restaurado")),
                 qPrintable(ui_->lastMessage().text));
        QVERIFY(ui_->lastMessage().text.endsWith(
            QStringLiteral("ao iniciar, o sistema oferecerá executar a substituição novamente. O sistema "
                           "será finalizado.")));
        server_->start();
        const QString temporario = base_->folder() + QStringLiteral("/temp.fbk");

        outroTerminal();
        Segredos semDono = TestDatabase::useSecrets();
        semDono.usuarioDono.clear();
        semDono.senhaDono.clear();
        Seguranca::defineSegredos(semDono);
        ui_->clear();
        QVERIFY(!Manutencao::RecuperaInterrompida());
        TestDatabase::useSecrets();
        QCOMPARE(ui_->texts().size(), 1);
        QVERIFY2(ui_->texts().constFirst().startsWith(QStringLiteral(
                     "O banco de dados foi deixado desligado por uma manutenção interrompida (em ")),
                 qPrintable(ui_->texts().constFirst()));
        QVERIFY(ui_->texts().constFirst().endsWith(
            QStringLiteral("). Ela deve ser concluída em um terminal que tenha o arquivo de segredos do "
                           "servidor: ao iniciar, o sistema desse terminal oferecerá a recuperação.")));

        ui_->clear();
        ui_->answer(UiService::Resposta::Nao);
        QVERIFY(!Manutencao::RecuperaInterrompida());
        QCOMPARE(
            ui_->texts().constLast(),
            QStringLiteral("A substituição não foi executada: o banco de dados continua desligado e nada "
                           "foi apagado. O backup \"") +
                temporario + QStringLiteral("\" e a cópia restaurada \"") + copia() +
                QStringLiteral("\" continuam no servidor, e a substituição será oferecida novamente ao "
                               "iniciar o sistema."));
        QVERIFY_THROWS_EXCEPTION(AppError, contaPessoas());
        QVERIFY(QFileInfo::exists(copia()));
        QVERIFY(QFileInfo::exists(temporario));
        QVERIFY(registrado());

        ui_->clear();
        ui_->answer(UiService::Resposta::Sim);
        ui_->onModal(fechaSozinha());
        QVERIFY(Manutencao::RecuperaInterrompida());
        QCOMPARE(ui_->texts().constLast(),
                 QStringLiteral("O banco de dados foi substituído pelo backup restaurado."));
        QVERIFY(ui_->texts().constFirst().startsWith(
            QStringLiteral("ATENÇÃO: a substituição do banco de dados por um backup restaurado foi "
                           "interrompida")));
        QCOMPARE(contaPessoas(), 59999);
        QVERIFY(!QFileInfo::exists(copia()));
        QVERIFY(!registrado());
        // The record's small database stays for the next job.
        QVERIFY(QFileInfo::exists(registro()));
    }

    // The server killed while the copy is being proven: nothing was replaced, but the database cannot be
    // brought back online. The running terminal says so and ends; the next start on another terminal
    // brings it back with every row.
    void aProofCutByADeadServerIsToldAndMended() {
        conecta(true);
        // The proof, the second window.
        manutencaoComServidorMorto(1);
        QVERIFY2(ui_->lastMessage().text.startsWith(
                     QStringLiteral("O trabalho no banco de dados foi interrompido (")),
                 qPrintable(ui_->lastMessage().text));
        QVERIFY(ui_->lastMessage().text.endsWith(QStringLiteral(
            "e o banco de dados não pôde ser reativado. Nada dele foi substituído: ao iniciar, "
            "o sistema o reativará. O sistema será finalizado.")));
        QVERIFY(log().contains(QStringLiteral("O trabalho no banco de dados foi interrompido (")));
        server_->start();
        outroTerminal();
        QVERIFY(Manutencao::RecuperaInterrompida());
        QCOMPARE(contaPessoas(), 59999);
        QVERIFY(!registrado());
    }

    // A second job while the record of another is there: refused in words, the database untouched and
    // online, the other's record kept.
    void aSecondJobWaitsForTheFirst_data() { porConexao(); }
    void aSecondJobWaitsForTheFirst() {
        QFETCH(bool, tcp);
        conecta(tcp);
        const QString backup = fazBackup();
        auto outro = std::make_unique<ManutencaoPendente>();
        recusadaPorOutroTrabalho(backup);
        QVERIFY(registrado());
        outro->apaga();
    }

    // The record's small database stays between jobs: the next job takes it as it is, and a job that died
    // leaves its row there, which refuses a new job in words until a start mends it.
    void theRecordStaysForTheNextJob_data() { porConexao(); }
    void theRecordStaysForTheNextJob() {
        QFETCH(bool, tcp);
        conecta(tcp);
        const QString backup = fazBackup();
        for (int vez = 1; vez <= 2; ++vez) {
            DM->ZConnection1.exec(QStringLiteral("insert into pessoas values (?, 'depois do backup')"),
                                  {vez + 1});
            for (int janela = 0; janela < (tcp ? 2 : 1); ++janela)
                ui_->onModal(fechaSozinha());
            QVERIFY2(Manutencao::RestauraBanco(backup, false),
                     qPrintable(ui_->texts().join(QLatin1Char('\n'))));
            QCOMPARE(contaPessoas(), 1);
            QVERIFY(QFileInfo::exists(registro()));
            QVERIFY(!registrado());
        }
        // A job that died having changed nothing (killed at its question): its record is read as it was
        // left, and the next job clears it and runs.
        std::make_unique<ManutencaoPendente>(backup).reset();
        QCOMPARE(ManutencaoPendente::le(FuncDB::ConexaoDono())->backup, backup);
        DM->ZConnection1.exec(QStringLiteral("insert into pessoas values (5, 'depois do backup')"));
        for (int janela = 0; janela < (tcp ? 2 : 1); ++janela)
            ui_->onModal(fechaSozinha());
        QVERIFY2(Manutencao::RestauraBanco(backup, false), qPrintable(ui_->texts().join(QLatin1Char('\n'))));
        QCOMPARE(contaPessoas(), 1);
        QVERIFY(!registrado());
    }

    // The record of a job that died having changed the database refuses a new job in words that say what
    // happened and what finishes it, until a start does; the database is not touched meanwhile.
    void aDeadJobsRecordSaysWhatFinishesIt_data() {
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<int>("etapa");
        QTest::addColumn<QString>("deixou");
        QTest::newRow("shut down, server")
            << true << 0 << "foi interrompido e deixou o banco de dados desligado.";
        QTest::newRow("shut down, engine here")
            << false << 0 << "foi interrompido e deixou o banco de dados desligado.";
        QTest::newRow("replacing, server")
            << true << 1
            << "foi interrompido durante a substituição do banco de dados, que não pode ser usado como está.";
    }
    void aDeadJobsRecordSaysWhatFinishesIt() {
        QFETCH(bool, tcp);
        QFETCH(int, etapa);
        QFETCH(QString, deixou);
        conecta(tcp);
        const QString backup = fazBackup();
        DM->ZConnection1.close();
        DM1::Terminal = QStringLiteral("caixa [10.0.0.7]");
        {
            ManutencaoPendente morto(backup, copia());
            morto.passaA(static_cast<ManutencaoPendente::Etapa>(etapa));
        }
        FbService(FuncDB::ConexaoDono()).shutdown(base_->path());
        try {
            ManutencaoPendente novo(backup, copia());
            QFAIL("a new job was written over a dead one's record");
        } catch (const AppError& erro) {
            QCOMPARE(
                erro.message(),
                QStringLiteral("Outro trabalho no banco de dados (restauração, manutenção ou desligamento) "
                               "(iniciado em ") +
                    DM1::Terminal + QStringLiteral(") ") + deixou +
                    QStringLiteral(" Ele será concluído ao iniciar o sistema em um terminal que tenha o "
                                   "arquivo de segredos do servidor."));
        }
        QVERIFY(registrado());
        if (etapa == 0) {
            QVERIFY(Manutencao::RecuperaInterrompida());
            QCOMPARE(contaPessoas(), 1);
            QVERIFY(!registrado());
        } else {
            ManutencaoPendente::assume()->apaga();
            FbService(FuncDB::ConexaoDono()).online(base_->path());
        }
    }

    // Two terminals offered the replace that a dead job left: the first answered replaces the database, a
    // user commits; the answer given afterwards on the other does nothing and says so.
    void aReplaceAnsweredAfterAnotherTerminalDidItDoesNothing_data() { porConexao(); }
    void aReplaceAnsweredAfterAnotherTerminalDidItDoesNothing() {
        QFETCH(bool, tcp);
        conecta(tcp);
        substituicaoInterrompida();
        TerminalRecuperacao outro(sessao(tcp), outraPasta_.path() + QLatin1Char('/'));
        QVERIFY(outro.esperaPergunta());

        ui_->answer(UiService::Resposta::Sim);
        if (tcp)
            ui_->onModal(fechaSozinha());
        QVERIFY(Manutencao::RecuperaInterrompida());
        QCOMPARE(ui_->texts().constLast(),
                 QStringLiteral("O banco de dados foi substituído pelo backup restaurado."));
        QVERIFY(gravaComoUsuario(sessao(tcp), 7));

        outro.responde(true);
        QVERIFY(outro.termina());
        QCOMPARE(outro.textos().mid(1),
                 QStringList{QStringLiteral("A substituição do banco de dados já foi executada em outro "
                                            "terminal: nada foi feito neste.")});
        QVERIFY(outro.recuperou());
        QCOMPARE(contaPessoas(), 2);
        QVERIFY(!registrado());
        QVERIFY(QFileInfo::exists(registro()));
        QVERIFY(!QFileInfo::exists(copia()));
    }

    // Both terminals answer at once: the replace runs on one of them only, the other says that it ran or
    // runs elsewhere, and the database is whole and in use afterwards.
    void aReplaceAnsweredOnTwoTerminalsAtOnceRunsOnce_data() { porConexao(); }
    void aReplaceAnsweredOnTwoTerminalsAtOnceRunsOnce() {
        QFETCH(bool, tcp);
        conecta(tcp);
        substituicaoInterrompida();
        QTemporaryDir pasta;
        TerminalRecuperacao primeiro(sessao(tcp), outraPasta_.path() + QLatin1Char('/'));
        TerminalRecuperacao segundo(sessao(tcp), pasta.path() + QLatin1Char('/'));
        QVERIFY(primeiro.esperaPergunta());
        QVERIFY(segundo.esperaPergunta());
        primeiro.responde(true);
        segundo.responde(true);
        QVERIFY(primeiro.termina());
        QVERIFY(segundo.termina());
        const QStringList textos = primeiro.textos().mid(1) + segundo.textos().mid(1);
        const QString feita = QStringLiteral("O banco de dados foi substituído pelo backup restaurado.");
        QVERIFY2(textos.count(feita) == 1, qPrintable(textos.join(QLatin1Char('\n'))));
        const QStringList outroTerminal = {
            QStringLiteral("A substituição do banco de dados já foi executada em outro terminal: nada foi "
                           "feito neste."),
            QStringLiteral("A substituição do banco de dados está sendo executada em outro terminal: nada "
                           "foi feito neste. Inicie o sistema novamente quando ela terminar.")};
        QCOMPARE(textos.size(), 2);
        QVERIFY2(outroTerminal.contains(textos.at(textos.at(0) == feita ? 1 : 0)),
                 qPrintable(textos.join(QLatin1Char('\n'))));
        QCOMPARE(contaPessoas(), 1);
        QVERIFY(gravaComoUsuario(sessao(tcp), 7));
        QCOMPARE(contaPessoas(), 2);
        QVERIFY(!registrado());
        QVERIFY(!QFileInfo::exists(copia()));
    }

    // A job's lock file stays: a job that opened it while the previous one ended locks the file every other
    // job locks, and a new job is refused while it holds it.
    void aJobEndingLeavesTheLockToTheNext() {
        conecta(false);
        DM->ZConnection1.close();
        auto primeiro = std::make_unique<ManutencaoPendente>();
        const int seguinte =
            ::open(QFile::encodeName(registro() + QStringLiteral(".trava")).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(seguinte >= 0);
        primeiro->apaga();
        QCOMPARE(::flock(seguinte, LOCK_EX | LOCK_NB), 0);
        try {
            ManutencaoPendente outro;
            QFAIL("two jobs held the record at once");
        } catch (const AppError& erro) {
            QCOMPARE(erro.className(), ManutencaoPendente::EmAndamento);
        }
        ::close(seguinte);
        ManutencaoPendente(QString(), QString()).apaga();
    }

    // A lock file that cannot be opened (a folder, a link into a folder that is not there) refuses a job in
    // words that say so, not as another job at work.
    void aLockFileThatCannotBeOpenedSaysSo_data() { travasInacessiveis(); }
    void aLockFileThatCannotBeOpenedSaysSo() {
        QFETCH(bool, pasta);
        conecta(false);
        DM->ZConnection1.close();
        const QString trava = registro() + QStringLiteral(".trava");
        QFile::remove(trava);
        QVERIFY(pasta ? QDir().mkdir(trava)
                      : QFile::link(base_->folder() + QStringLiteral("/nada/x"), trava));
        try {
            ManutencaoPendente novo;
            QFAIL("a job ran without its lock");
        } catch (const AppError& erro) {
            QVERIFY2(erro.className() != ManutencaoPendente::EmAndamento, qPrintable(erro.message()));
            QVERIFY2(erro.message().contains(trava), qPrintable(erro.message()));
        }
        QVERIFY(!registrado());
    }

    // A database shut down on purpose (for a maintenance window, with the server's tools) beside the record
    // of a job that died before it shut anything down (killed at the question of "Desconectar usuários"):
    // a start leaves the database shut down, says nothing, and clears the record.
    void aDatabaseShutDownOnPurposeStaysShutDown_data() { porConexao(); }
    void aDatabaseShutDownOnPurposeStaysShutDown() {
        QFETCH(bool, tcp);
        conecta(tcp);
        DM->ZConnection1.close();
        std::make_unique<ManutencaoPendente>().reset();
        FbService(FuncDB::ConexaoDono()).shutdown(base_->path());
        QVERIFY(Manutencao::RecuperaInterrompida());
        QVERIFY2(ui_->texts().isEmpty(), qPrintable(ui_->texts().join(QLatin1Char('\n'))));
        QVERIFY_THROWS_EXCEPTION(AppError, contaPessoas());
        QVERIFY(!registrado());
        FbService(FuncDB::ConexaoDono()).online(base_->path());
        QCOMPARE(contaPessoas(), 1);
    }

    // A job killed between any two of its steps before a replace, found by the next start: the database
    // comes back online only when the job itself shut it down, and the record goes either way.
    void aJobKilledBetweenItsStepsIsFinishedByTheNextStart_data() {
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<bool>("escreveuDesligado");
        QTest::addColumn<bool>("desligou");
        QTest::addColumn<bool>("online");
        for (const bool tcp : {true, false}) {
            const char* onde = tcp ? ", server" : ", engine here";
            QTest::addRow("at the question%s", onde) << tcp << false << false << true;
            QTest::addRow("written down, not shut down yet%s", onde) << tcp << true << false << true;
            QTest::addRow("shut down by the job%s", onde) << tcp << true << true << true;
            QTest::addRow("shut down on purpose, job at the question%s", onde)
                << tcp << false << true << false;
        }
    }
    void aJobKilledBetweenItsStepsIsFinishedByTheNextStart() {
        QFETCH(bool, tcp);
        QFETCH(bool, escreveuDesligado);
        QFETCH(bool, desligou);
        QFETCH(bool, online);
        morreEntreEtapas(tcp, escreveuDesligado, desligou);
        QVERIFY(Manutencao::RecuperaInterrompida());
        QVERIFY(!registrado());
        if (online) {
            QCOMPARE(contaPessoas(), 1);
        } else {
            QVERIFY_THROWS_EXCEPTION(AppError, contaPessoas());
            FbService(FuncDB::ConexaoDono()).online(base_->path());
        }
        QCOMPARE(ui_->texts().size(), escreveuDesligado && desligou ? 1 : 0);
        // A second start finds nothing to do.
        QVERIFY(Manutencao::RecuperaInterrompida());
        QCOMPARE(ui_->texts().size(), escreveuDesligado && desligou ? 1 : 0);
    }

    // The same record found by a new job instead: only one of a job that shut the database down refuses it;
    // any other, of a job that changed nothing, is cleared and the new job takes its place.
    void aNewJobBesideAJobKilledBetweenItsSteps_data() {
        aJobKilledBetweenItsStepsIsFinishedByTheNextStart_data();
    }
    void aNewJobBesideAJobKilledBetweenItsSteps() {
        QFETCH(bool, tcp);
        QFETCH(bool, escreveuDesligado);
        QFETCH(bool, desligou);
        morreEntreEtapas(tcp, escreveuDesligado, desligou);
        const bool recusa = escreveuDesligado && desligou;
        try {
            ManutencaoPendente novo;
            QVERIFY(!recusa);
            QCOMPARE(ManutencaoPendente::le(FuncDB::ConexaoDono())->etapa,
                     ManutencaoPendente::Etapa::Iniciado);
            novo.apaga();
        } catch (const AppError& erro) {
            QVERIFY2(recusa, qPrintable(erro.message()));
            QVERIFY2(erro.message().contains(QStringLiteral("deixou o banco de dados desligado")),
                     qPrintable(erro.message()));
            QVERIFY(registrado());
            QVERIFY(Manutencao::RecuperaInterrompida());
        }
        // The one shut down on purpose stays so under the new job.
        if (desligou && !recusa)
            FbService(FuncDB::ConexaoDono()).online(base_->path());
        QVERIFY(!registrado());
        QCOMPARE(contaPessoas(), 1);
    }

    // The record of a job that shut the database down, whose lock file a start cannot open: the start says
    // so in words, and leaves the job and the database as they are (it cannot tell whether the job is at
    // work).
    void aStartThatCannotOpenTheLockFileSaysSo_data() { travasInacessiveis(); }
    void aStartThatCannotOpenTheLockFileSaysSo() {
        QFETCH(bool, pasta);
        conecta(false);
        DM->ZConnection1.close();
        {
            ManutencaoPendente morto;
            morto.passaA(ManutencaoPendente::Etapa::Desligado);
        }
        FbService(FuncDB::ConexaoDono()).shutdown(base_->path());
        const QString trava = registro() + QStringLiteral(".trava");
        QVERIFY(QFile::remove(trava));
        QVERIFY(pasta ? QDir().mkdir(trava)
                      : QFile::link(base_->folder() + QStringLiteral("/nada/x"), trava));
        QVERIFY(Manutencao::RecuperaInterrompida());
        QCOMPARE(ui_->texts().size(), 1);
        const QString texto = ui_->texts().constFirst();
        QVERIFY2(texto.startsWith(
                     QStringLiteral(
                         "Não foi possível verificar o trabalho no banco de dados registrado ao lado dele: O "
                         "arquivo de trava \"") +
                     trava + QStringLiteral("\" não pôde ser aberto: ")),
                 qPrintable(texto));
        QVERIFY(log().contains(texto));
        QVERIFY_THROWS_EXCEPTION(AppError, contaPessoas());
        QVERIFY(pasta ? QDir().rmdir(trava) : QFile::remove(trava));
        QVERIFY(registrado());
        QVERIFY(Manutencao::RecuperaInterrompida());
        QCOMPARE(contaPessoas(), 1);
        QVERIFY(!registrado());
    }

    // A proven copy that the server cannot drop after the replace (someone attached to it) keeps the
    // record: the next start removes the copy, then the record.
    void aCopyThatStaysKeepsItsRecord() {
        conecta(true);
        DM->ZConnection1.exec(QStringLiteral("insert into pessoas values (2, 'segunda')"));
        std::unique_ptr<Database> naCopia;
        ui_->onModal(fechaSozinha());
        ui_->onModal(fechaSozinha());
        ui_->onModal(ScriptedUiService::checked([&](QDialog& janela) {
            ConnectionSettings conexao = base_->overTcp(server_->port());
            conexao.path = copia();
            conexao.user = Seguranca::usuarioDono();
            conexao.password = Seguranca::senhaDono();
            naCopia = std::make_unique<Database>(QStringLiteral("naCopia"));
            naCopia->open(conexao);
            QTRY_VERIFY_WITH_TIMEOUT(!janela.isVisible(), 60000);
        }));
        QVERIFY2(Manutencao::ManutencaoBanco(), qPrintable(ui_->texts().join(QLatin1Char('\n'))));
        QCOMPARE(contaPessoas(), 2);
        QVERIFY(QFileInfo::exists(copia()));
        QVERIFY(registrado());
        QVERIFY(log().contains(copia()));
        naCopia.reset();
        DM->ZConnection1.close();
        QVERIFY(Manutencao::RecuperaInterrompida());
        QVERIFY(!QFileInfo::exists(copia()));
        QVERIFY(!registrado());
        QVERIFY(QFileInfo::exists(registro()));
    }

    // A record whose copy names a file outside the database's folder (written there by hand): the recovery
    // neither removes that file nor puts it in the database's place, and the database keeps its rows.
    void aRecordsForeignCopyIsLeftAlone_data() {
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<int>("etapa");
        QTest::addColumn<bool>("acima");
        QTest::newRow("left online, server") << true << 0 << false;
        QTest::newRow("left online, engine here") << false << 0 << false;
        QTest::newRow("left online, up the folder") << false << 0 << true;
        QTest::newRow("replacing, engine here") << false << 1 << false;
    }
    void aRecordsForeignCopyIsLeftAlone() {
        QFETCH(bool, tcp);
        QFETCH(int, etapa);
        QFETCH(bool, acima);
        conecta(tcp);
        const QString backup = fazBackup();
        DM->ZConnection1.exec(QStringLiteral("insert into pessoas values (2, 'depois do backup')"));
        DM->ZConnection1.close();
        const QString alheio =
            acima ? base_->folder() + QStringLiteral("/../alheio_") + QFileInfo(base_->folder()).fileName()
                  : outraPasta_.path() + QStringLiteral("/alheio.fdb");
        FbService(FuncDB::ConexaoDono()).restore(backup, alheio);
        {
            ManutencaoPendente morto(backup, alheio);
            morto.passaA(static_cast<ManutencaoPendente::Etapa>(etapa));
        }
        if (etapa == 1) {
            FbService(FuncDB::ConexaoDono()).shutdownIfAlone(base_->path());
            ui_->answer(UiService::Resposta::Sim);
        }
        Manutencao::RecuperaInterrompida();
        const bool ficou = QFileInfo::exists(alheio);
        QFile::remove(alheio);
        if (etapa == 1) {
            FbService(FuncDB::ConexaoDono()).online(base_->path());
            if (const auto posse = ManutencaoPendente::assume())
                posse->apaga();
        }
        QVERIFY(ficou);
        QCOMPARE(contaPessoas(), 2);
        QVERIFY(!registrado());
    }

    // A restore that fails while its log waits for "Fechar": the database is online for everyone already.
    void aFailedRestoreLetsEveryoneBackBeforeFechar() {
        conecta(false);
        QFile ruim(base_->folder() + QStringLiteral("/ruim.fbk"));
        QVERIFY(ruim.open(QIODevice::WriteOnly));
        ruim.write("isto não é um backup\n");
        ruim.close();
        ui_->answer(UiService::Resposta::Sim);
        int lidas = -1;
        ui_->onModal(ScriptedUiService::checked([&](QDialog& janela) {
            auto* fechar = janela.findChild<QPushButton*>(QStringLiteral("Button1"));
            QTRY_VERIFY_WITH_TIMEOUT(fechar->isEnabled(), 60000);
            try {
                lidas = contaPessoas();
            } catch (const AppError&) {
                // Still shut down.
            }
            fechar->click();
        }));
        QVERIFY(!Manutencao::RestauraBanco(ruim.fileName(), true));
        QCOMPARE(lidas, 1);
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Houve um erro ao restaurar o backup."));
        QVERIFY(!registrado());
    }

    // A copy that cannot be made: the maintenance says why, to the user and in the log, and the database is
    // back as it was.
    void aFailedMaintenanceNamesItsReason() {
        conecta(false);
        QVERIFY(QDir().mkdir(copia()));
        ui_->onModal(fechaSozinha());
        ui_->onModal(fechaSozinha());
        QVERIFY(!Manutencao::ManutencaoBanco());
        QDir().rmdir(copia());
        const QString inicio = QStringLiteral(
            "A manutenção da base de dados não foi executada e o banco de dados continua como estava: ");
        QVERIFY2(ui_->lastMessage().text.startsWith(inicio), qPrintable(ui_->lastMessage().text));
        const QString motivo = ui_->lastMessage().text.mid(inicio.size());
        QVERIFY(!motivo.trimmed().isEmpty());
        QVERIFY(log().contains(motivo));
        QCOMPARE(contaPessoas(), 1);
        QVERIFY(!registrado());
    }

    // Declined, or refused by the server (its message shown): the database stays open to everyone. The job's
    // record passes to its shutdown only once the user confirmed: a program killed at the question left a
    // record of a job that shut nothing down.
    void aShutdownDeclinedOrRefusedLeavesTheDatabaseOnline_data() {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("declined") << false;
        QTest::newRow("refused") << true;
    }
    void aShutdownDeclinedOrRefusedLeavesTheDatabaseOnline() {
        QFETCH(bool, confirma);
        conecta(true);
        ManutencaoPendente marca;
        Segredos segredos = TestDatabase::useSecrets();
        segredos.senhaDono += QStringLiteral("x");
        Seguranca::defineSegredos(segredos);
        ui_->answer(confirma ? UiService::Resposta::Sim : UiService::Resposta::Nao);
        const bool desligado = Manutencao::DesligaBanco(marca);
        TestDatabase::useSecrets();
        QVERIFY(!desligado);
        QVERIFY(ManutencaoPendente::le(FuncDB::ConexaoDono())->etapa ==
                (confirma ? ManutencaoPendente::Etapa::Desligado : ManutencaoPendente::Etapa::Iniciado));
        marca.apaga();
        QCOMPARE(ui_->texts().size(), confirma ? 2 : 1);
        if (confirma)
            QVERIFY2(ui_->lastMessage().text.contains(QStringLiteral("password"), Qt::CaseInsensitive),
                     qPrintable(ui_->lastMessage().text));
        QCOMPARE(DM->ZConnection1.scalar(QStringLiteral("select count(*) from pessoas")).toInt(), 1);
    }

private:
    // A job on the connection tcp that died having written its shutdown down, or not, and shut the database
    // down, or not (someone else did, when it had not written it down).
    void morreEntreEtapas(bool tcp, bool escreveuDesligado, bool desligou) {
        conecta(tcp);
        DM->ZConnection1.close();
        ManutencaoPendente morto;
        if (escreveuDesligado)
            morto.passaA(ManutencaoPendente::Etapa::Desligado);
        if (desligou)
            FbService(FuncDB::ConexaoDono()).shutdown(base_->path());
    }

    // Lock files that cannot be opened: a folder, a link into a folder that is not there.
    static void travasInacessiveis() {
        QTest::addColumn<bool>("pasta");
        QTest::newRow("folder") << true;
        QTest::newRow("dangling link") << false;
    }

    static ScriptedUiService::ModalHandler fechaSozinha() {
        return ScriptedUiService::checked(
            [](QDialog& janela) { QTRY_VERIFY_WITH_TIMEOUT(!janela.isVisible(), 60000); });
    }

    // A restore while another job's record is there: refused in words, the database untouched and online.
    void recusadaPorOutroTrabalho(const QString& backup) {
        DM->ZConnection1.exec(QStringLiteral("insert into pessoas values (2, 'depois do backup')"));
        ui_->clear();
        QVERIFY(!Manutencao::RestauraBanco(backup, false));
        QVERIFY2(ui_->lastMessage().text.startsWith(QStringLiteral(
                     "Não foi possível iniciar a restauração do backup: Outro trabalho no banco de dados")),
                 qPrintable(ui_->lastMessage().text));
        QCOMPARE(contaPessoas(), 2);
        QVERIFY(DM->ZConnection1.isOpen());
    }

    // A replace cut short as a kill between two steps leaves it: the record at its last stage, the copy of
    // the backup proven beside the database, the database shut down, and the process that held the record
    // gone. The database holds a row more than the backup.
    void substituicaoInterrompida() {
        const QString backup = fazBackup();
        DM->ZConnection1.exec(QStringLiteral("insert into pessoas values (2, 'depois do backup')"));
        DM->ZConnection1.close();
        ManutencaoPendente marca(backup, copia());
        FbService(FuncDB::ConexaoDono()).restore(backup, copia());
        marca.passaA(ManutencaoPendente::Etapa::Substituindo);
        FbService(FuncDB::ConexaoDono()).shutdownIfAlone(base_->path());
    }

    ConnectionSettings sessao(bool tcp) const {
        return tcp ? base_->overTcp(server_->port()) : base_->embedded();
    }

    // A user's row committed through conexao with the session key; false when it was refused.
    static bool gravaComoUsuario(const ConnectionSettings& conexao, int id) {
        try {
            Database usuario(QStringLiteral("usuario"));
            usuario.open(conexao);
            usuario.setSessionKey(Seguranca::chaveSessao());
            usuario.exec(QStringLiteral("insert into pessoas values (?, 'de um usuário')"), {id});
            return true;
        } catch (const AppError&) {
            return false;
        }
    }

    // The rows of a test run through the server and by the engine here.
    static void porConexao() {
        QTest::addColumn<bool>("tcp");
        QTest::newRow("server") << true;
        QTest::newRow("engine here") << false;
    }

    void conecta(bool tcp) {
        const ConnectionSettings c = tcp ? base_->overTcp(server_->port()) : base_->embedded();
        programa_->conecta(c);
        ui_->clear();
    }

    QString fazBackup() {
        const QString arquivo = base_->folder() + QStringLiteral("/teste.fbk");
        Backup::GeraBackup(base_->owner(), arquivo);
        return arquivo;
    }

    // A maintenance over 59999 rows whose server is killed while the window numbered morta (from 0: the
    // backup, the proof, the replace) shows the server's work; the program says so and ends.
    void manutencaoComServidorMorto(int morta) {
        DM->ZConnection1.exec(
            QStringLiteral("execute block as declare i integer = 2; begin while (i < 60000) do begin "
                           "insert into pessoas values (:i, 'linha ' || :i); i = i + 1; end end"));
        for (int i = 0; i < morta; ++i)
            ui_->onModal(fechaSozinha());
        ui_->onModal(ScriptedUiService::checked([&](QDialog& janela) {
            auto* memo = janela.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
            QTRY_VERIFY_WITH_TIMEOUT(memo->toPlainText().contains(QStringLiteral("gbak:")), 60000);
            server_->kill();
            QTRY_VERIFY_WITH_TIMEOUT(!janela.isVisible(), 60000);
        }));
        QVERIFY(!Manutencao::ManutencaoBanco());
        QVERIFY(DM1::Terminando);
        DM1::Terminando = false;
    }

    // The record's database beside the database.
    QString registro() const { return ManutencaoPendente::caminho(base_->path()); }
    // Whether a job's record is there, read as a start reads it.
    static bool registrado() { return ManutencaoPendente::le(FuncDB::ConexaoDono()).has_value(); }

    // A start on another terminal: a program folder that holds nothing of the job.
    void outroTerminal() { DM1::Caminho = outraPasta_.path() + QLatin1Char('/'); }

    // The state letter of /proc/PID/stat.
    static QChar estadoDoProcesso(pid_t pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return {};
        const QString texto = QString::fromLatin1(stat.readAll());
        const qsizetype fim = texto.lastIndexOf(QLatin1Char(')'));
        return fim < 0 || fim + 2 >= texto.size() ? QChar() : texto.at(fim + 2);
    }

    QString copia() const {
        return base_->folder() + QStringLiteral("/restauracao_") + QFileInfo(base_->path()).fileName();
    }

    QString log() const {
        QFile arquivo(DM1::Caminho + QStringLiteral("MIREL.log"));
        return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
    }

    // A count of "Exibir dados" that goes on until it is stopped.
    std::unique_ptr<ContagemLeitura> contagemSemFim(bool tcp) const {
        return std::make_unique<ContagemLeitura>(
            sessao(tcp),
            QStringLiteral("select 1 from rdb$fields a, rdb$fields b, rdb$fields c, rdb$fields d"));
    }

    // The attachments under the read-only role: "Exibir dados" counts in one.
    int anexosLeitura() {
        Database db(QStringLiteral("leitura"));
        db.open(base_->owner());
        return db
            .scalar(QStringLiteral("select count(*) from mon$attachments where mon$role = ?"),
                    {Database::papelLeitura})
            .toInt();
    }

    int contaPessoas() {
        Database db(QStringLiteral("conta"));
        db.open(base_->embedded());
        return db.scalar(QStringLiteral("select count(*) from pessoas")).toInt();
    }

    ScriptedUiService* ui_ = nullptr;
    std::unique_ptr<TestServer> server_;
    std::unique_ptr<ProgramaConectado> programa_;
    TestDatabase* base_ = nullptr;
    std::unique_ptr<Database> outro_;
    QTemporaryDir outraPasta_;
};

// The test program is also the other terminal of the recovery tests (TerminalRecuperacao) and the other
// user attached (TerminalAnexado).
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int codigo = 0;
    if (TerminalRecuperacao::executa(app.arguments(), codigo) ||
        TerminalAnexado::executa(app.arguments(), codigo))
        return codigo;
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestManutencao teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}
#include "tst_Manutencao.moc"
