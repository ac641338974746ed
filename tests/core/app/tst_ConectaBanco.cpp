/*
 * Drives FuncDB::ConectaBanco and TDM against a TestDatabase, with ScriptedUiService recording
 * every message and modal window instead of showing them. Before each test, init sets the DM1
 * globals (module MIREL, a program folder inside the test database's folder, the embedded
 * connection) and creates a TDM. After each test, cleanup drops that TDM and destroys every
 * window. The tests cover several cases: the first connection to an unconfigured or a configured
 * database, a failed connection and a settings window that reconnects, and the move of DB.dll into
 * the server's UDF folder. Others check commits over TCP that pass only with the session key, and
 * the reconnect prompt after a lost or shut-down connection.
 */
#include "core/app/DM.h"
#include "core/app/FuncDB.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/IniFile.h"
#include "core/base/Programa.h"
#include "core/base/Seguranca.h"
#include "core/data/FbService.h"
#include "core/security/Acesso.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/AnexoDireto.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

#include <QDialog>
#include <QSqlQuery>
#include <QtTest>

namespace {

// The exact failure text. The database's reason follows it after a blank line (\r\n\r\n), and
// semMotivo cuts that reason off.
const QString falhaConexao = QStringLiteral("Houve uma falha ao conectar ao banco de dados! Verifique as "
                                            "configurações do sistema e tente novamente.");
const QString naoConfigurado = QStringLiteral("O sistema ainda não foi configurado!");

// The messages shown, a failed connection's without the database's reason that goes under it.
QStringList semMotivo(QStringList textos) {
    // The list is taken by value, so the caller's copy is untouched. Only messages starting with
    // the failure text plus its separator are cut back to that text; others pass unchanged.
    for (QString& texto : textos)
        if (texto.startsWith(falhaConexao + QStringLiteral("\r\n\r\n")))
            texto = falhaConexao;
    return textos;
}

void usa(const ConnectionSettings& conexao) {
    // Copies one connection's settings into the DM1 globals, which ConectaBanco connects with, as
    // the failing-path test shows through its error naming nao_existe.fdb. Tests call this before
    // connecting, or in the middle of a test to point the program elsewhere.
    DM1::Servidor = conexao.server;
    DM1::Porta = conexao.port;
    DM1::PathBanco = conexao.path;
    DM1::UsuarioBanco = conexao.user;
    DM1::SenhaBanco = conexao.password;
}

} // namespace

class TestConectaBanco : public QObject {
    Q_OBJECT

private:
    void registraConfiguracoes(ScriptedUiService::ModalHandler aoMostrar) {
        // Registers a factory that builds an empty QDialog named FrmSetup, so opening the settings
        // window by that name gives a dialog. The scripted UI records it as a modal, and aoMostrar
        // decides what that modal does and what it returns.
        WindowRegistry::instance().registra(QStringLiteral("FrmSetup"), [] {
            auto janela = std::make_unique<QDialog>();
            janela->setObjectName(QStringLiteral("FrmSetup"));
            return std::unique_ptr<QWidget>(std::move(janela));
        });
        ui_->onModal(std::move(aoMostrar));
    }
    QStringList modais() const {
        // Names of the modal windows the UI was asked to show, in order, leaving plain messages
        // out.
        QStringList nomes;
        for (const auto& r : ui_->messages())
            if (r.kind == ScriptedUiService::Kind::Modal)
                nomes << r.text;
        return nomes;
    }

private Q_SLOTS:
    void init() {
        // Every test gets a new scripted UI and a new database. Terminando is reset because a test
        // that answers Nao sets it. Caminho ends in a slash because tests append file names
        // straight to it.
        ui_ = &ScriptedUiService::install();
        base_ = std::make_unique<TestDatabase>();
        DM1::Modulo = QStringLiteral("MIREL");
        DM1::Caminho = base_->folder() + QStringLiteral("/MIREL/");
        DM1::Versao = QStringLiteral("Versão : 2.0.0.1");
        DM1::Terminando = false;
        QDir().mkpath(DM1::Caminho);
        usa(base_->embedded());
        dm_ = std::make_unique<TDM>();
    }
    void cleanup() {
        // The TDM is dropped before every registered window is destroyed. The database and UI are
        // replaced in the next init.
        dm_.reset();
        WindowRegistry::instance().destroiTodas();
    }

    void aNewDatabaseGetsItsRowAppendedAndTheSettingsWindow() {
        // With no MIREL row, ConectaBanco still succeeds. It informs once that the system is not
        // configured, opens FrmSetup, and leaves TConfiguracoes inserting a row already set to the
        // module, with currency at two decimals.
        registraConfiguracoes(ScriptedUiService::reject);
        QVERIFY(FuncDB::ConectaBanco());
        QCOMPARE(ui_->texts(), QStringList{naoConfigurado});
        QCOMPARE(ui_->messages().constFirst().caption, QStringLiteral("Informação"));
        QCOMPARE(modais(), QStringList{QStringLiteral("FrmSetup")});
        RecordEditor& linha = *dm_->TConfiguracoes;
        QVERIFY(linha.isInsert());
        QCOMPARE(linha.value(QStringLiteral("MODULO")).toString(), QStringLiteral("MIREL"));
        // The stored program file never travels with the row.
        QVERIFY(!linha.hasColumn(QStringLiteral("EXE")));
        QCOMPARE(DM1::DecimaisMoeda, 2);
        QCOMPARE(DM1::FormatoMoeda, QStringLiteral("#,##0.00"));
        // What the settings window saves is the module's row.
        linha.setValue(QStringLiteral("NOME"), QStringLiteral("Prefeitura"));
        linha.post();
        // A count of 1 shows that post wrote the new MIREL row through the program's connection.
        QCOMPARE(dm_->ZConnection1
                     .scalar(QStringLiteral("select count(*) from configuracoes where modulo = 'MIREL'"))
                     .toInt(),
                 1);
    }

    void withoutTheSettingsWindowOnlyTheMessageComes() {
        // Nothing in this test registers FrmSetup, so only the not-configured message is expected,
        // with no modal.
        QVERIFY(FuncDB::ConectaBanco());
        QCOMPARE(ui_->texts(), QStringList{naoConfigurado});
        QVERIFY(modais().isEmpty());
    }

    void aConfiguredRowIsOpenedForEditing() {
        // The rows are written through a separate connection before connecting. The MIREL row must
        // be chosen over TAVON's and opened for editing without any message. Its decimalmonetario
        // of 3 turns the currency format into #,##0.000.
        Database db(QStringLiteral("prepara"));
        db.open(base_->embedded());
        db.exec(QStringLiteral("insert into configuracoes (modulo, nome, decimalmonetario) values (?, ?, ?)"),
                {QStringLiteral("MIREL"), QStringLiteral("Prefeitura"), 3});
        db.exec(QStringLiteral("insert into configuracoes (modulo, nome) values ('TAVON', 'Outra')"));
        QVERIFY(FuncDB::ConectaBanco());
        QVERIFY(ui_->messages().isEmpty());
        QVERIFY(dm_->TConfiguracoes->isEdit());
        QCOMPARE(dm_->TConfiguracoes->value(QStringLiteral("NOME")).toString(), QStringLiteral("Prefeitura"));
        QCOMPARE(DM1::FormatoMoeda, QStringLiteral("#,##0.000"));
    }

    void aFailedConnectionShowsTheMessageAndTheSettingsWindowThenStops() {
        // A database file that does not exist makes the connection fail. ConectaBanco returns
        // false, the failure message and then FrmSetup appear, and TConfiguracoes stays null.
        DM1::PathBanco = base_->folder() + QStringLiteral("/nao_existe.fdb");
        registraConfiguracoes(ScriptedUiService::reject);
        QVERIFY(!FuncDB::ConectaBanco());
        QCOMPARE(semMotivo(ui_->texts()), QStringList{falhaConexao});
        // Under the message, the database's own reason.
        QVERIFY2(ui_->texts().first().contains(QStringLiteral("nao_existe.fdb")),
                 qPrintable(ui_->texts().first()));
        QCOMPARE(modais(), QStringList{QStringLiteral("FrmSetup")});
        QVERIFY(!dm_->TConfiguracoes);
    }

    void theSettingsWindowThatConnectsAgainFinishesTheWork() {
        DM1::PathBanco = base_->folder() + QStringLiteral("/nao_existe.fdb");
        // The handler reconnects from inside the outer, failing ConectaBanco, as the settings
        // window does. The outer call then reports success with the connection open, and the
        // messages are the outer failure followed by the inner not-configured one.
        registraConfiguracoes([this](QDialog&) {
            // As the settings window does when its connection settings change.
            usa(base_->embedded());
            FuncDB::ConectaBanco();
            // Returned as the dialog's result code; 1 equals QDialog::Accepted.
            return 1;
        });
        QVERIFY(FuncDB::ConectaBanco());
        QVERIFY(dm_->ZConnection1.isOpen());
        // The not-configured message once, from the settings window's own connection.
        QCOMPARE(semMotivo(ui_->texts()), (QStringList{falhaConexao, naoConfigurado}));
    }

    void theFunctionLibraryGoesToTheServerFolder() {
        // A DB.dll in the program folder must end up in Firebird/UDF under the test database's
        // folder with its bytes intact, and be gone from where it was. The test creates the target
        // folder first.
        QFile dll(DM1::Caminho + QStringLiteral("DB.dll"));
        QVERIFY(dll.open(QIODevice::WriteOnly));
        dll.write("biblioteca");
        dll.close();
        QVERIFY(QDir().mkpath(base_->folder() + QStringLiteral("/Firebird/UDF")));
        QVERIFY(FuncDB::ConectaBanco());
        QVERIFY(!QFile::exists(DM1::Caminho + QStringLiteral("DB.dll")));
        QFile copia(base_->folder() + QStringLiteral("/Firebird/UDF/DB.dll"));
        QVERIFY(copia.open(QIODevice::ReadOnly));
        QCOMPARE(copia.readAll(), QByteArray("biblioteca"));
    }

    void overTcpOnlyAnAttachmentWithTheKeyCommits() {
        // The program connects over TCP through a TestServer while another attachment that carries
        // the session key holds an open transaction. Connecting must neither fail nor disturb that
        // transaction. After that, the program's own row posts, while a write from an attachment
        // without the key raises AppError.
        TestServer server;
        usa(base_->overTcp(server.port()));
        // Another terminal in the middle of its work: connecting changes nothing in the database.
        Database outro(QStringLiteral("outro"));
        outro.open(base_->overTcp(server.port()));
        outro.setSessionKey(Seguranca::chaveSessao());
        outro.beginTransaction();
        outro.exec(QStringLiteral("update configuracoes set nome = nome"));
        QVERIFY(FuncDB::ConectaBanco());
        // semMotivo folds a failure and its reason into falhaConexao, so this check catches any
        // connection failure.
        QVERIFY(!semMotivo(ui_->texts()).contains(falhaConexao));
        outro.commit();
        dm_->TConfiguracoes->setValue(QStringLiteral("NOME"), QStringLiteral("Prefeitura"));
        dm_->TConfiguracoes->post();
        // An attachment that did not prove itself commits nothing.
        Database estranho(QStringLiteral("estranho"));
        estranho.open(base_->overTcp(server.port()));
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 estranho.exec(QStringLiteral("update configuracoes set nome = 'X'")));
    }

    // A client may leave out its process name: over TCP it still needs the key.
    void overTcpAnAttachmentWithoutAProcessNameNeedsTheKeyToo() {
        TestServer server;
        usa(base_->overTcp(server.port()));
        QVERIFY(FuncDB::ConectaBanco());
        // An empty second argument attaches without a process name. The monitoring count confirms
        // there is exactly one remote attachment without a process name.
        AnexoDireto semNome(base_->overTcp(server.port()), QByteArray());
        QVERIFY2(semNome.falha().isEmpty(), qPrintable(semNome.falha()));
        QCOMPARE(
            dm_->ZConnection1
                .scalar(QStringLiteral("select count(*) from mon$attachments where mon$remote_protocol is "
                                       "not null and mon$remote_process is null"))
                .toInt(),
            1);
        // Before the key is set, the commit is refused with ACESSO NEGADO!. After
        // setavariavel('CHAVE', key), the insert commits and confirma returns empty text. The
        // refused update must have left no Invasor row.
        const QString recusa = semNome.confirma("update configuracoes set nome = 'Invasor'");
        QVERIFY2(recusa.contains(QStringLiteral("ACESSO NEGADO!")), qPrintable(recusa));
        const QByteArray chave = Seguranca::chaveSessao().toUtf8();
        QCOMPARE(semNome.confirma("execute procedure setavariavel('CHAVE', '" + chave + "')"), QString());
        QCOMPARE(semNome.confirma("insert into configuracoes (modulo, nome) values ('TAVON', 'Frota')"),
                 QString());
        QCOMPARE(dm_->ZConnection1
                     .scalar(QStringLiteral("select count(*) from configuracoes where nome = ?"),
                             {QStringLiteral("Invasor")})
                     .toInt(),
                 0);
    }

    // Over TCP a commit passes only once its attachment set the installation's key (blanks around it
    // left out): the marks of a proven key are the commit trigger's alone, so the programs' role cannot
    // write one for a key of its own, in the transaction it commits or before it.
    void overTcpOnlyTheKeyItselfLetsAnAttachmentCommit_data() {
        QTest::addColumn<QByteArrayList>("passos"); // before the write, in its transaction; %CHAVE% the key
        QTest::addColumn<bool>("grava");
        // Each row's steps run before the final insert into configuracoes, in the same
        // transaction. The test itself fills in %CHAVE% and %CHAVE_TROCADA%.
        const QByteArray define = "execute procedure setavariavel('CHAVE', ";
        // Blanks before or after the key are accepted; anything else that changes the key is not.
        QTest::newRow("the key") << QByteArrayList{define + "'%CHAVE%')"} << true;
        QTest::newRow("the key with blanks after it") << QByteArrayList{define + "'%CHAVE%   ')"} << true;
        QTest::newRow("the key with blanks before it") << QByteArrayList{define + "'  %CHAVE%')"} << true;
        QTest::newRow("the key and one more character") << QByteArrayList{define + "'%CHAVE%x')"} << false;
        QTest::newRow("an empty key") << QByteArrayList{define + "'')"} << false;
        QTest::newRow("no key") << QByteArrayList{define + "null)"} << false;
        // Only blanks are left out: other characters around the key make another key.
        QTest::newRow("the key and a tab") << QByteArrayList{define + "'%CHAVE%' || ascii_char(9))"} << false;
        QTest::newRow("the key and a line break")
            << QByteArrayList{define + "'%CHAVE%' || ascii_char(10))"} << false;
        QTest::newRow("the key and a zero byte")
            << QByteArrayList{define + "'%CHAVE%' || ascii_char(0))"} << false;
        QTest::newRow("the key with its letters' case swapped")
            << QByteArrayList{define + "'%CHAVE_TROCADA%')"} << false;
        // Setting the key and then clearing it with null before the write leaves the transaction
        // unproven.
        QTest::newRow("the key set and cleared")
            << QByteArrayList{define + "'%CHAVE%')", define + "null)"} << false;
        // These rows set a key of their own and write its mark into chave_provada by a block, a
        // merge, an insert or an update or insert, before or after setting the key. None of them
        // may let the commit pass.
        QTest::newRow("a key of its own with its mark written by a block")
            << QByteArrayList{define + "'x')", "execute block as begin insert into chave_provada (marca) "
                                               "values (hash('x')); end"}
            << false;
        QTest::newRow("a key of its own with its mark merged in")
            << QByteArrayList{define + "'x')",
                              "merge into chave_provada c using rdb$database on 1 = 0 when not "
                              "matched then insert (marca) values (hash('x'))"}
            << false;
        QTest::newRow("a key of its own with its mark written")
            << QByteArrayList{define + "'x')", "insert into chave_provada (marca) values (hash('x'))"}
            << false;
        QTest::newRow("a key of its own with its mark merged")
            << QByteArrayList{define + "'x')", "update or insert into chave_provada (marca) values "
                                               "(hash('x')) matching (marca)"}
            << false;
        QTest::newRow("the mark of a key of its own written before")
            << QByteArrayList{"insert into chave_provada (marca) values (hash('x'))", define + "'x')"}
            << false;
    }
    void overTcpOnlyTheKeyItselfLetsAnAttachmentCommit() {
        QFETCH(QByteArrayList, passos);
        QFETCH(bool, grava);
        TestServer server;
        usa(base_->overTcp(server.port()));
        QVERIFY(FuncDB::ConectaBanco());
        AnexoDireto anexo(base_->overTcp(server.port()));
        QVERIFY2(anexo.falha().isEmpty(), qPrintable(anexo.falha()));
        QByteArray chave = Seguranca::chaveSessao().toUtf8();
        // Single quotes are doubled so the key can sit inside an SQL string literal.
        chave.replace('\'', "''");
        // trocada swaps the case of each byte QChar treats as a letter and leaves other bytes as
        // they are, so a key aB1 would become Ab1.
        QByteArray trocada = chave;
        for (char& letra : trocada)
            letra = QChar::isUpper(uchar(letra)) ? char(QChar::toLower(uchar(letra)))
                                                 : char(QChar::toUpper(uchar(letra)));
        for (QByteArray& passo : passos)
            passo.replace("%CHAVE_TROCADA%", trocada).replace("%CHAVE%", chave);
        const auto conta = [this](const QString& nome) {
            return dm_->ZConnection1
                .scalar(QStringLiteral("select count(*) from configuracoes where nome = ?"), {nome})
                .toInt();
        };

        // The insert is appended as the last step, and confirma runs every step. It returns any
        // error text, which is empty when everything passed.
        const QString mensagens =
            anexo.confirma(passos << "insert into configuracoes (modulo, nome) values ('TAVON', 'Frota')");
        // The count is read through the program's own connection, which is separate from the
        // attachment under test.
        QCOMPARE(conta(QStringLiteral("Frota")), grava ? 1 : 0);
        QVERIFY2(grava ? mensagens.isEmpty() : mensagens.contains(QStringLiteral("ACESSO NEGADO!")),
                 qPrintable(mensagens));
        // The attachment's next transactions fare alike.
        const QString depois =
            anexo.confirma("insert into configuracoes (modulo, nome) values ('VARUDEVUVU', 'Bens')");
        // A refused attachment stays refused on later commits, and an accepted one keeps its key.
        QVERIFY2(grava ? depois.isEmpty() : depois.contains(QStringLiteral("ACESSO NEGADO!")),
                 qPrintable(depois));
        QCOMPARE(conta(QStringLiteral("Bens")), grava ? 1 : 0);
    }

    // Each start of a program only proves itself: a program with a key of its own (another
    // installation's secrets, another build) that starts on the engine inside it, where every commit
    // passes, shuts no terminal out.
    void aProgramWithAnotherKeyShutsNoTerminalOut() {
        // The terminal attaches with the installation's key. ConectaBanco then runs on the
        // embedded engine under another program's key, and the installation's secrets are restored
        // afterwards.
        TestServer server;
        const Segredos instalacao = TestDatabase::useSecrets();
        Database terminal(QStringLiteral("terminal"));
        terminal.open(base_->overTcp(server.port()));
        terminal.setSessionKey(instalacao.chaveSessao);

        Segredos outros = instalacao;
        outros.chaveSessao = QStringLiteral("outraChaveDeOutroProgramaQualquer");
        Seguranca::defineSegredos(outros);
        usa(base_->embedded());
        QVERIFY(FuncDB::ConectaBanco());
        Seguranca::defineSegredos(instalacao);

        // exec throws AppError when a commit is refused, so these two statements succeeding proves
        // that the old terminal and a new one were not shut out.
        terminal.exec(QStringLiteral("insert into configuracoes (modulo, nome) values ('TAVON', 'Frota')"));
        Database novoTerminal(QStringLiteral("novoTerminal"));
        novoTerminal.open(base_->overTcp(server.port()));
        novoTerminal.setSessionKey(instalacao.chaveSessao);
        novoTerminal.exec(
            QStringLiteral("update configuracoes set nome = 'Frota e rotas' where modulo = 'TAVON'"));
    }

    void aLostConnectionIsMadeAgainWithTheSessionKey() {
        // The server is stopped in the middle of the session so that a real query fails with a
        // lost-connection error.
        TestServer server;
        usa(base_->overTcp(server.port()));
        QVERIFY(FuncDB::ConectaBanco());
        ui_->clear();
        DM1::ExibeErros = false;
        server.stop();
        // An AppError has to exist before the try block; the caught error replaces it, and QFAIL
        // ends the test if no error comes.
        AppError perdida(QString{});
        try {
            dm_->ZConnection1.exec(QStringLiteral("select count(*) from configuracoes"));
            QFAIL("the query ran without its server");
        } catch (const AppError& erro) {
            perdida = erro;
        }
        // The server is back before GravaErro, so its reconnect after the Sim answer can succeed.
        server.start();
        ui_->answer(UiService::Resposta::Sim);
        dm_->GravaErro(nullptr, perdida);
        // The prompt has this caption, an information icon and exactly this text, and answering
        // Sim keeps the program running.
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Conexão perdida"));
        QCOMPARE(ui_->lastMessage().icon, UiService::Icone::Informacao);
        QCOMPARE(
            ui_->lastMessage().text,
            QStringLiteral("ATENÇÃO: aparentemente houve uma falha na conexão com o servidor! Verifique se o "
                           "servidor esta ativo ou se a rede esta funcional e clique em \"SIM\" para tentar "
                           "restabelecer a conexão, ou em \"NÃO\" para finalizar a aplicação.\n\nTentar "
                           "restabelecer a conexão?"));
        QVERIFY(!DM1::Terminando);
        // The new attachment saves again: it carries the session key.
        dm_->ZConnection1.exec(
            QStringLiteral("insert into configuracoes (modulo, nome) values ('TAVON', 'Frota')"));
        QCOMPARE(
            dm_->ZConnection1.scalar(QStringLiteral("select nome from configuracoes where modulo = 'TAVON'"))
                .toString(),
            QStringLiteral("Frota"));
    }

    // A terminal forced out by a shutdown of the database: its first failed statement asks at once to
    // connect again, as for a server that went away.
    void aTerminalForcedOutByAShutdownIsAskedToConnectAgain() {
        TestServer server;
        usa(base_->overTcp(server.port()));
        QVERIFY(FuncDB::ConectaBanco());
        ui_->clear();
        DM1::ExibeErros = false;
        // The shutdown is done as the owner through FbService, which forces the program's
        // attachment out.
        ConnectionSettings dono = base_->overTcp(server.port());
        dono.user = Seguranca::usuarioDono();
        dono.password = Seguranca::senhaDono();
        FbService(dono).shutdown(base_->path());
        AppError forcado(QString{});
        try {
            dm_->ZConnection1.exec(QStringLiteral("select count(*) from configuracoes"));
            QFAIL("the query ran in a database shut down");
        } catch (const AppError& erro) {
            forcado = erro;
        }
        FbService(dono).online(base_->path());
        ui_->answer(UiService::Resposta::Sim);
        dm_->GravaErro(nullptr, forcado);
        // Exactly one message is shown, the same reconnect prompt, and after the database is put
        // back online the connection works again.
        QCOMPARE(ui_->messages().size(), 1);
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Conexão perdida"));
        dm_->ZConnection1.exec(
            QStringLiteral("insert into configuracoes (modulo, nome) values ('TAVON', 'Frota')"));
    }

    // The settings window of a new database saves before anyone logs in: its audit row carries the
    // session's terminal, and nobody logged in is empty text, as after a logoff.
    void rowsWrittenWhileConnectingNameTheTerminal() {
        // The TDM from init is dropped and a new one is built from a Programa through
        // DataModuleCreate. It reads PathBanco, with an empty server, from the ini file written
        // here.
        dm_.reset();
        IniFile ini(DM1::arquivoIni());
        ini.writeString(QStringLiteral("Config"), QStringLiteral("PathBanco"), base_->path());
        ini.writeString(QStringLiteral("Config"), QStringLiteral("Servidor"), QString());
        ini.save();
        DM1::Terminal.clear();
        DM1::NomeUsuario = QString();
        // The modal handler writes an audit row while the program is still connecting, before
        // anyone logs in.
        registraConfiguracoes([](QDialog&) {
            Acesso::GravaAcesso(QStringLiteral("Alterou configurações do sistema"));
            return 0;
        });
        Programa mirel;
        mirel.modulo = QStringLiteral("MIREL");
        mirel.caminho = DM1::Caminho;
        TDM dm(mirel);
        dm.DataModuleCreate();
        QVERIFY(dm.ZConnection1.isOpen());
        QVERIFY(!DM1::Terminal.isEmpty());
        DM1::NomeUsuario = QStringLiteral("ana");
        Acesso::GravaAcesso(QStringLiteral("Efetuou login no sistema"));
        DM1::NomeUsuario.clear();
        Acesso::GravaAcesso(QStringLiteral("Gerou backup"));
        QSqlQuery linhas = dm.ZConnection1.exec(
            QStringLiteral("select terminal, coalesce(usuario, '<null>') from acessos order by id"));
        QStringList vistas;
        while (linhas.next())
            vistas << linhas.value(0).toString() + QLatin1Char('|') + linhas.value(1).toString();
        const QString terminal = DM1::Terminal + QLatin1Char('|');
        // All three rows carry the session's terminal. Only the login row names a user; the rows
        // before and after it hold empty text.
        QCOMPARE(vistas, (QStringList{terminal, terminal + QStringLiteral("ana"), terminal}));
    }

    void noToTheLostConnectionEndsTheProgram() {
        // Answering Nao to the prompt sets Terminando. The error text alone, with no real
        // connection loss, is enough to bring up the prompt.
        TestServer server;
        usa(base_->overTcp(server.port()));
        QVERIFY(FuncDB::ConectaBanco());
        DM1::ExibeErros = false;
        ui_->clear();
        ui_->answer(UiService::Resposta::Nao);
        dm_->GravaErro(nullptr, AppError(QStringLiteral("Error writing data to the connection.")));
        QCOMPARE(ui_->messages().size(), 1);
        QVERIFY(DM1::Terminando);
    }

private:
    // base_ and dm_ are rebuilt in init. ui_ comes from ScriptedUiService::install and is not
    // deleted here.
    std::unique_ptr<TestDatabase> base_;
    std::unique_ptr<TDM> dm_;
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestConectaBanco)
#include "tst_ConectaBanco.moc"
