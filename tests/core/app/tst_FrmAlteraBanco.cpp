#include "core/app/DM.h"
#include "core/app/EntradaPacotes.h"
#include "core/app/FrmAlteraBanco.h"
#include "core/app/FuncDB.h"
#include "core/app/JanelasManutencao.h"
#include "core/app/Manutencao.h"
#include "core/app/ManutencaoPendente.h"
#include "core/app/Pacotes.h"
#include "core/app/ScriptAlteracao.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Seguranca.h"
#include "core/base/Win1252.h"
#include "core/data/Database.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/ChavesTeste.h"
#include "tests/support/ProgramaConectado.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

const QString senhaScript = QStringLiteral("Ab12cd");
const QString chegou = QStringLiteral("Algumas alterações no banco de dados são necessárias!");

// A scripted service that lets the test act at the moment the script asks for its password, while the
// script is running.
class UiDuranteScript : public ScriptedUiService {
public:
    std::function<void()> aoPedirSenha;
    std::optional<QString> inputSenha(const QString& titulo, const QString& prompt) override {
        if (aoPedirSenha)
            aoPedirSenha();
        return ScriptedUiService::inputSenha(titulo, prompt);
    }
};

} // namespace

class TestFrmAlteraBanco : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheScriptFormat_data() {
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<int>("espera");
        QTest::addColumn<QStringList>("blocos");
        QTest::addColumn<QString>("protegidos");
        const QStringList alter{"ALTER TABLE X ADD Y INTEGER;", "COMMIT;"};
        const int obrigatoria = int(ScriptAlteracao::Espera::Obrigatoria);
        const int opcional = int(ScriptAlteracao::Espera::Opcional);
        const int nenhuma = int(ScriptAlteracao::Espera::Nenhuma);
        QTest::newRow("PRIORIDADE 2") << (QStringList{"PRIORIDADE 2;"} + alter) << obrigatoria
                                      << QStringList{"ALTER TABLE X ADD Y INTEGER;"} << "0";
        QTest::newRow("PRIORIDADE 1") << (QStringList{"PRIORIDADE 1"} + alter) << opcional
                                      << QStringList{"ALTER TABLE X ADD Y INTEGER;"} << "0";
        QTest::newRow("PRIORIDADE x") << (QStringList{"PRIORIDADE x;"} + alter) << nenhuma
                                      << QStringList{"ALTER TABLE X ADD Y INTEGER;"} << "0";
        QTest::newRow("no PRIORIDADE")
            << alter << opcional << QStringList{"ALTER TABLE X ADD Y INTEGER;"} << "0";
        QTest::newRow("no COMMIT runs nothing")
            << QStringList{"CREATE TABLE A (X INTEGER);", "INSERT INTO A VALUES (1);"} << opcional
            << QStringList{} << "";
        QTest::newRow("skipped and trailing lines")
            << QStringList{"",   "/* comentário */", "insert into a values (1);",
                           "  ", "commit;",          "insert into a values (2);"}
            << opcional << QStringList{"insert into a values (1);"} << "0";
        QTest::newRow("recreating DEFAULT2")
            << QStringList{"SET TERM ^ ;",
                           "RECREATE TRIGGER DEFAULT2 FOR X BEFORE INSERT AS BEGIN END^",
                           "SET TERM ; ^",
                           "COMMIT;",
                           "ALTER TABLE Y ADD DEFAULT_Z INTEGER;",
                           "COMMIT;"}
            << opcional
            << QStringList{"SET TERM ^ ;\nRECREATE TRIGGER DEFAULT2 FOR X BEFORE INSERT AS BEGIN END^\nSET "
                           "TERM ; ^",
                           "ALTER TABLE Y ADD DEFAULT_Z INTEGER;"}
            << "10";
    }
    void readsTheScriptFormat() {
        QFETCH(QStringList, linhas);
        QFETCH(int, espera);
        QFETCH(QStringList, blocos);
        QFETCH(QString, protegidos);
        const ScriptAlteracao script = ScriptAlteracao::le(linhas);
        QCOMPARE(int(script.espera), espera);
        QStringList textos;
        QString marcas;
        for (const auto& bloco : script.blocos) {
            textos << bloco.texto;
            marcas += bloco.protegido ? QLatin1Char('1') : QLatin1Char('0');
        }
        QCOMPARE(textos, blocos);
        QCOMPARE(marcas, protegidos);
    }

    // A column added, a protected block run only with the installation's password, a failing block logged
    // and counted while the blocks after it still run.
    void runsTheScriptBlockByBlock_data() {
        QTest::addColumn<QString>("senha");
        QTest::newRow("wrong password") << "errada";
        QTest::newRow("right password") << senhaScript;
    }
    void runsTheScriptBlockByBlock() {
        QFETCH(QString, senha);
        conecta(false);
        const bool certa = senha == senhaScript;
        const QString pacote =
            empacota({"ALTER TABLE pessoas ADD idade INTEGER;", "COMMIT;", "DROP TRIGGER DEFAULT2 ;",
                      "COMMIT;", "INSERT INTO tabela_que_nao_existe VALUES (1);", "COMMIT;",
                      "CREATE TABLE depois_da_falha (id INTEGER);", "COMMIT;"});
        TFrmAlteraBanco janela;
        prepara(janela, pacote, [&] { janela.Timer1Timer(); });
        ui_->type(senha);
        mostra(janela);
        QVERIFY(janela.Executou);
        QStringList esperadas{chegou};
        if (!certa)
            esperadas << QStringLiteral("Senha incorreta! O script não será executado!");
        esperadas << QStringLiteral("1 bloco(s) do script não foram executados. Verifique o log de erros.");
        QCOMPARE(ui_->texts(), esperadas);
        QCOMPARE(ui_->messages().at(2).kind, ScriptedUiService::Kind::Password);
        QCOMPARE(
            conta("rdb$relation_fields where rdb$relation_name = 'PESSOAS' and rdb$field_name = 'IDADE'"), 1);
        QCOMPARE(conta("rdb$triggers where rdb$trigger_name = 'DEFAULT2'"), certa ? 0 : 1);
        QCOMPARE(conta("rdb$relations where rdb$relation_name = 'DEPOIS_DA_FALHA'"), 1);
        // What the owner's script made is the programs' too.
        Database programa(QStringLiteral("programa"));
        programa.open(base_->embedded());
        programa.exec(QStringLiteral("insert into depois_da_falha values (1)"));
        QVERIFY(log().contains(QStringLiteral("INSERT INTO tabela_que_nao_existe VALUES (1);")));
        // The package is its reader's to delete; the unpacked script goes.
        QVERIFY(QFileInfo::exists(pacote));
        QVERIFY(!QFileInfo::exists(DM1::Caminho + QStringLiteral("MIREL.sql")));
    }

    // A script cut off after some of its blocks committed (here at its password, declined) is taken again
    // at the next start: only the blocks that did not commit run, so a committed update is not applied
    // twice and a column already added is not counted as a failure.
    void aScriptTakenAgainRunsOnlyItsUncommittedBlocks() {
        conecta(false);
        {
            Database dono(QStringLiteral("dono"));
            dono.open(base_->owner());
            dono.exec(QStringLiteral("create table t (id integer, val numeric(18,2))"));
            dono.exec(QStringLiteral("insert into t values (2, 2.50)"));
        }
        const QStringList linhas{"UPDATE t SET val = val + 100 WHERE id = 2;",
                                 "COMMIT;",
                                 "ALTER TABLE pessoas ADD idade INTEGER;",
                                 "COMMIT;",
                                 "DROP TRIGGER DEFAULT2 ;",
                                 "COMMIT;"};
        for (const QString& senha : {QStringLiteral("errada"), senhaScript}) {
            ui_->clear();
            TFrmAlteraBanco janela;
            prepara(janela, empacota(linhas), [&] { janela.Timer1Timer(); });
            ui_->type(senha);
            mostra(janela);
            QVERIFY(janela.Executou);
            QCOMPARE(conta("t where id = 2 and val = 102.50"), 1);
            QCOMPARE(conta("blocos_script"), senha == senhaScript ? 3 : 2);
        }
        QCOMPARE(ui_->texts(), QStringList{chegou});
        QCOMPARE(conta("rdb$triggers where rdb$trigger_name = 'DEFAULT2'"), 0);
    }

    // A block is written down only with its last statement: a block that fails is not, and runs again.
    void aFailedBlockIsNotWrittenDown() {
        conecta(false);
        TFrmAlteraBanco janela;
        prepara(janela,
                empacota({"CREATE TABLE primeira (id INTEGER);",
                          "INSERT INTO tabela_que_nao_existe VALUES (1);", "COMMIT;"}),
                [&] { janela.Timer1Timer(); });
        mostra(janela);
        QCOMPARE(conta("rdb$relations where rdb$relation_name = 'PRIMEIRA'"), 1);
        QCOMPARE(conta("blocos_script"), 0);
    }

    void aConnectionLostWhileWaitingKeepsThePackage() {
        conecta(false);
        const QString pacote = empacota({"ALTER TABLE pessoas ADD idade INTEGER;", "COMMIT;"});
        TFrmAlteraBanco janela;
        prepara(janela, pacote, [&] {
            DM->ZConnection1.close();
            DM1::PathBanco = base_->folder() + QStringLiteral("/sumiu.fdb");
            janela.Timer1Timer();
        });
        mostra(janela);
        QVERIFY(!janela.Executou);
        QVERIFY(QFileInfo::exists(pacote));
        QCOMPARE(
            conta("rdb$relation_fields where rdb$relation_name = 'PESSOAS' and rdb$field_name = 'IDADE'"), 0);
    }

    // An idle attachment of another terminal counts: with PRIORIDADE 2 the script waits for it to leave.
    void policyTwoWaitsForTheOthers() {
        conecta(true);
        outroAnexo();
        const QString pacote =
            empacota({"PRIORIDADE 2;", "ALTER TABLE pessoas ADD idade INTEGER;", "COMMIT;"});
        TFrmAlteraBanco janela;
        prepara(janela, pacote, [&] {
            janela.Timer1Timer();
            QVERIFY(janela.isVisible());
            QVERIFY(janela.CheckBox1->isChecked());
            QVERIFY(!janela.CheckBox1->isEnabled());
            QCOMPARE(janela.ListBox1->count(), 1);
            QVERIFY(!janela.Executou);
            outro_.reset();
            janela.Timer1Timer();
        });
        mostra(janela);
        QVERIFY(janela.Executou);
        QVERIFY(DM->ZConnection1.isOpen());
        QCOMPARE(
            conta("rdb$relation_fields where rdb$relation_name = 'PESSOAS' and rdb$field_name = 'IDADE'"), 1);
    }

    // "Desconectar usuários": the others' next statement fails, and the database is back online before the
    // script runs, so that while the script waits for its password nobody is kept out; the shutdown is
    // written down only while it lasts.
    void desconectarUsuariosShutsTheOthersOut() {
        auto servico = std::make_unique<UiDuranteScript>();
        UiDuranteScript& ui = *servico;
        UiService::setInstance(std::move(servico));
        ui_ = &ui;
        conecta(true);
        outroAnexo();
        QString terceiro;
        bool marcado = true;
        ui.aoPedirSenha = [&] {
            marcado = ManutencaoPendente::le(FuncDB::ConexaoDono()).has_value();
            try {
                Database db(QStringLiteral("terceiro"));
                db.open(base_->overTcp(server_->port()));
                terceiro = QStringLiteral("entrou");
            } catch (const AppError& erro) {
                terceiro = erro.message();
            }
        };
        const QString pacote = empacota({"PRIORIDADE 2;", "ALTER TABLE pessoas ADD idade INTEGER;", "COMMIT;",
                                         "ALTER TRIGGER DEFAULT2 ACTIVE;", "COMMIT;"});
        TFrmAlteraBanco janela;
        prepara(janela, pacote, [&] { janela.Button1->click(); });
        ui.answer(UiService::Resposta::Sim);
        ui.type(senhaScript);
        mostra(janela);
        QVERIFY(janela.Executou);
        QCOMPARE(terceiro, QStringLiteral("entrou"));
        QVERIFY(!marcado);
        QVERIFY_THROWS_EXCEPTION(AppError, outro_->scalar(QStringLiteral("select count(*) from pessoas")));
        QCOMPARE(
            conta("rdb$relation_fields where rdb$relation_name = 'PESSOAS' and rdb$field_name = 'IDADE'"), 1);
        QVERIFY(DM->ZConnection1.isOpen());
        Database depois(QStringLiteral("depois"));
        depois.open(base_->overTcp(server_->port()));
        QCOMPARE(depois.scalar(QStringLiteral("select count(*) from pessoas")).toInt(), 1);
        QCOMPARE(ui.texts().constFirst(), chegou);
        QCOMPARE(ui.texts().at(1),
                 QStringLiteral(
                     "ATENÇÃO: o procedimento de \"shutdown\" deve ser utilizado com extrema cautela, "
                     "pois pode ocasionar problemas com a base de dados!\r\n\r\nConfirma o procedimento?"));
    }

    // A block that drops a table another program keeps a statement prepared on waits no longer than the
    // lock time-out: it fails, the user is told which block met an object in use, and the next blocks run.
    void aBlockMeetingAnObjectInUseFailsAndTheNextOnesRun() {
        conecta(false);
        outro_ = std::make_unique<Database>(QStringLiteral("outro"));
        outro_->open(base_->embedded());
        outro_->exec(QStringLiteral("create table usada (id integer)"));
        QSqlQuery preparada = outro_->prepare(QStringLiteral("select id from usada"));
        const QString pacote = empacota({"PRIORIDADE 0;", "DROP TABLE usada;", "COMMIT;",
                                         "CREATE TABLE depois_da_usada (id INTEGER);", "COMMIT;"});
        TFrmAlteraBanco janela;
        prepara(janela, pacote, [&] { janela.Timer1Timer(); });
        QElapsedTimer relogio;
        relogio.start();
        mostra(janela);
        QVERIFY2(relogio.elapsed() < 60000, qPrintable(QString::number(relogio.elapsed())));
        QVERIFY(janela.Executou);
        QCOMPARE(ui_->texts().constLast(),
                 QStringLiteral("1 bloco(s) do script não foram executados. Verifique o log de erros.\r\n\r\n"
                                "Um objeto do banco de dados está em uso por outro usuário; o bloco \"DROP "
                                "TABLE usada;\" não foi executado."));
        QCOMPARE(conta("rdb$relations where rdb$relation_name = 'USADA'"), 1);
        QCOMPARE(conta("rdb$relations where rdb$relation_name = 'DEPOIS_DA_USADA'"), 1);
    }

    // Who is attached, as a person reads it: the program and its address, and "local" for an attachment
    // of the engine inside a program, which has no address.
    void theConnectedUsersAreReadable() {
        conecta(false);
        outro_ = std::make_unique<Database>(QStringLiteral("outro"));
        outro_->open(base_->embedded());
        const QString pacote = empacota({"ALTER TABLE pessoas ADD idade INTEGER;", "COMMIT;"});
        TFrmAlteraBanco janela;
        prepara(janela, pacote, [&] {
            janela.Timer1Timer();
            QCOMPARE(janela.ListBox1->count(), 1);
            const QString usuario = janela.ListBox1->item(0)->text();
            QVERIFY2(usuario.endsWith(QStringLiteral(" em local")) &&
                         !usuario.startsWith(QStringLiteral(" em")),
                     qPrintable(usuario));
            outro_.reset();
            janela.Timer1Timer();
        });
        mostra(janela);
        QVERIFY(janela.Executou);
    }

    // Two attachments of one program on one terminal are one line, its address without the client's port.
    void oneLinePerTerminalAndProgram() {
        conecta(true);
        outroAnexo();
        Database segundo(QStringLiteral("segundo"));
        segundo.open(base_->overTcp(server_->port()));
        const QStringList usuarios = Manutencao::ListaUsuarios();
        QCOMPARE(usuarios.size(), 1);
        QVERIFY2(usuarios.constFirst().endsWith(QStringLiteral(" em 127.0.0.1")),
                 qPrintable(usuarios.constFirst()));
    }

    // Signed script packages of the program folder reach the alteration window through the start-up intake,
    // which deletes a package once its script ran.
    void theIntakeRunsScriptPackages() {
        conecta(false);
        const ParDeChaves chaves = novoParDeChaves();
        const QString publica = base_->folder() + QStringLiteral("/release_pub.pem");
        QFile pem(publica);
        QVERIFY(pem.open(QIODevice::WriteOnly));
        pem.write(chaves.publica);
        pem.close();
        qputenv("VORN_CHAVE_PUBLICA", QFile::encodeName(publica));
        const QString pacote = DM1::Caminho + QStringLiteral("MIREL.zip");
        QVERIFY(QFile::rename(empacota({"ALTER TABLE pessoas ADD idade INTEGER;", "COMMIT;"}), pacote));
        assinaPacote(pacote, chaves.privada);
        ui_->onModal([](QDialog& janela) {
            qobject_cast<TFrmAlteraBanco*>(&janela)->Timer1Timer();
            return janela.result();
        });
        EntradaPacotes::ProcessaPacotes();
        qunsetenv("VORN_CHAVE_PUBLICA");
        QCOMPARE(
            conta("rdb$relation_fields where rdb$relation_name = 'PESSOAS' and rdb$field_name = 'IDADE'"), 1);
        QCOMPARE(QDir(DM1::Caminho).entryList({QStringLiteral("MIREL.*")}, QDir::Files), QStringList{});
    }

    void initTestCase() { JanelasManutencao::registra(WindowRegistry::instance()); }
    void init() {
        ui_ = &ScriptedUiService::install();
        programa_ = std::make_unique<ProgramaConectado>();
        base_ = &programa_->base();
        Segredos segredos = TestDatabase::useSecrets();
        segredos.senhaScript = senhaScript;
        Seguranca::defineSegredos(segredos);
    }
    void cleanup() {
        outro_.reset();
        programa_.reset();
        UiService::setInstance(nullptr);
    }
    void cleanupTestCase() {
        WindowRegistry::instance().destroiTodas();
        server_.reset();
    }

private:
    void conecta(bool tcp) {
        if (tcp && !server_)
            server_ = std::make_unique<TestServer>();
        const ConnectionSettings c = tcp ? base_->overTcp(server_->port()) : base_->embedded();
        programa_->conecta(c);
        ui_->clear();
    }

    void outroAnexo() {
        outro_ = std::make_unique<Database>(QStringLiteral("outro"));
        outro_->open(base_->overTcp(server_->port()));
    }

    // The script as it arrives: MIREL.sql in the Windows code page, in its package beside the program folder.
    QString empacota(const QStringList& linhas) {
        const QString origem = base_->folder() + QStringLiteral("/MIREL.sql");
        QFile arquivo(origem);
        if (!arquivo.open(QIODevice::WriteOnly))
            return {};
        arquivo.write(Win1252::fromUnicode(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        arquivo.close();
        const QString pacote = Pacotes::NomePacote(origem);
        return Pacotes::CompactaArquivo(origem, pacote, true) ? pacote : QString();
    }

    // The window for the package as the intake shows it; acao runs while it is up. Answers the window asks
    // for come after it in the queue.
    void prepara(TFrmAlteraBanco& janela, const QString& pacote, std::function<void()> acao) {
        QVERIFY(!pacote.isEmpty());
        janela.Arquivo = pacote;
        ui_->onModal([acao = std::move(acao)](QDialog& dialogo) {
            acao();
            return dialogo.result();
        });
    }
    void mostra(TFrmAlteraBanco& janela) {
        ui_->executaModal(janela);
        QVERIFY(!janela.isVisible());
    }

    int conta(const char* origem) {
        Database db(QStringLiteral("conta"));
        db.open(base_->owner());
        return db.scalar(QStringLiteral("select count(*) from ") + QLatin1String(origem)).toInt();
    }

    QString log() const {
        QFile arquivo(DM1::Caminho + QStringLiteral("MIREL.log"));
        return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
    }

    ScriptedUiService* ui_ = nullptr;
    std::unique_ptr<TestServer> server_;
    std::unique_ptr<ProgramaConectado> programa_;
    TestDatabase* base_ = nullptr;
    std::unique_ptr<Database> outro_;
};

QTEST_MAIN(TestFrmAlteraBanco)
#include "tst_FrmAlteraBanco.moc"
