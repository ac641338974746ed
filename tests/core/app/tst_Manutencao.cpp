#include "core/app/Backup.h"
#include "core/app/DM.h"
#include "core/app/FrmBackupRestaura.h"
#include "core/app/FuncDB.h"
#include "core/app/Manutencao.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Seguranca.h"
#include "core/data/Database.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/ProgramaConectado.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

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
        outro_ = std::make_unique<Database>(QStringLiteral("outro"));
        outro_->open(base_->overTcp(server_->port()));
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
        QCOMPARE(outro_->scalar(QStringLiteral("select count(*) from pessoas")).toInt(), 1);
    }

    // Over a server: the backup proven in a copy beside the database, then restored over it.
    void aRealBackupComesBack() {
        conecta(true);
        const QString backup = fazBackup();
        DM->ZConnection1.exec(QStringLiteral("delete from pessoas"));
        ui_->answer(UiService::Resposta::Sim);
        QString log;
        ui_->onModal(ScriptedUiService::checked([&](QDialog& janela) {
            auto* fechar = janela.findChild<QPushButton*>(QStringLiteral("Button1"));
            QTRY_VERIFY_WITH_TIMEOUT(fechar->isEnabled(), 60000);
            log = janela.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
        }));
        ui_->onModal(fechaSozinha());
        QVERIFY2(Manutencao::RestauraBanco(backup, true), qPrintable(log.right(600)));
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Backup restaurado com sucesso."));
        QVERIFY(DM->ZConnection1.isOpen());
        QCOMPARE(DM->ZConnection1.scalar(QStringLiteral("select nome from pessoas")).toString(),
                 QStringLiteral("antes do backup"));
        // The program commits over TCP again: the session key reached the restored database's trigger.
        DM->ZConnection1.beginTransaction();
        DM->ZConnection1.exec(QStringLiteral("insert into pessoas values (2, 'depois')"));
        DM->ZConnection1.commit();
        QCOMPARE(contaPessoas(), 2);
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

    // Declined, or refused by the server (its message shown): the database stays open to everyone.
    void aShutdownDeclinedOrRefusedLeavesTheDatabaseOnline_data() {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("declined") << false;
        QTest::newRow("refused") << true;
    }
    void aShutdownDeclinedOrRefusedLeavesTheDatabaseOnline() {
        QFETCH(bool, confirma);
        conecta(true);
        Segredos segredos = TestDatabase::useSecrets();
        segredos.senhaDono += QStringLiteral("x");
        Seguranca::defineSegredos(segredos);
        ui_->answer(confirma ? UiService::Resposta::Sim : UiService::Resposta::Nao);
        const bool desligado = Manutencao::DesligaBanco();
        TestDatabase::useSecrets();
        QVERIFY(!desligado);
        QCOMPARE(ui_->texts().size(), confirma ? 2 : 1);
        if (confirma)
            QVERIFY2(ui_->lastMessage().text.contains(QStringLiteral("password"), Qt::CaseInsensitive),
                     qPrintable(ui_->lastMessage().text));
        QCOMPARE(DM->ZConnection1.scalar(QStringLiteral("select count(*) from pessoas")).toInt(), 1);
    }

private:
    static ScriptedUiService::ModalHandler fechaSozinha() {
        return ScriptedUiService::checked(
            [](QDialog& janela) { QTRY_VERIFY_WITH_TIMEOUT(!janela.isVisible(), 60000); });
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
};

QTEST_MAIN(TestManutencao)
#include "tst_Manutencao.moc"
