/*
 * Tests how a database alteration script gets from a package into the database: how
 * ScriptAlteracao::le splits its lines into blocks and statements, how TFrmAlteraBanco runs those
 * blocks, and how EntradaPacotes hands signed packages to that window. Each test gets a fresh
 * ProgramaConectado from init and connects through conecta, either embedded or over a TestServer
 * that is shared by all tests. It builds its package with empacota and uses prepara to queue a
 * modal handler that ticks the timer or clicks a button while the window is up. mostra then runs
 * the window, and the results are read back through conta on a separate owner connection. Some
 * tests start this same executable again with comoPrograma, so that a second process takes the
 * package through the server while the test holds locks or kills it. main picks that mode before
 * it runs any test.
 */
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
#include "tests/support/PacoteComNome.h"
#include "tests/support/ProgramaConectado.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TerminalAnexado.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextStream>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The script password. init and programaComScript both put it into the installed secrets, and
// runsTheScriptBlockByBlock compares the typed password against it to decide which outcome to
// expect.
const QString senhaScript = QStringLiteral("Ab12cd");
// The first text the window shows when a script arrives. Most tests expect it as the first, or
// only, message the scripted service recorded.
const QString chegou = QStringLiteral("Algumas alterações no banco de dados são necessárias!");

// A scripted service that lets the test act at the moment the script asks for its password, while the
// script is running.
class UiDuranteScript : public ScriptedUiService {
public:
    // Empty by default, so the class answers password requests exactly as its base does until a
    // test sets this.
    std::function<void()> aoPedirSenha;
    // Runs the test's callback first and only then hands out the queued answer. Whatever the
    // callback observes is therefore the state while the script waits for its password.
    std::optional<QString> inputSenha(const QString& titulo, const QString& prompt) override {
        if (aoPedirSenha)
            aoPedirSenha();
        return ScriptedUiService::inputSenha(titulo, prompt);
    }
};

// A release key of the test's own, configured as the programs' key while the object lives.
class ComChave {
public:
    // Writes the generated public key as release_pub.pem in pasta and points VORN_CHAVE_PUBLICA at
    // that file. If the file cannot be opened, no key is written but the variable is still set.
    explicit ComChave(const QString& pasta) : chaves_(novoParDeChaves()) {
        const QString publica = pasta + QStringLiteral("/release_pub.pem");
        QFile pem(publica);
        if (pem.open(QIODevice::WriteOnly))
            pem.write(chaves_.publica);
        pem.close();
        qputenv("VORN_CHAVE_PUBLICA", QFile::encodeName(publica));
    }
    // Unsets the variable so later tests do not see this key. Copying is deleted so that no second
    // object could unset it while this one still lives.
    ~ComChave() { qunsetenv("VORN_CHAVE_PUBLICA"); }
    ComChave(const ComChave&) = delete;
    ComChave& operator=(const ComChave&) = delete;
    // The private half, which the tests pass to assinaPacote so the intake finds a signature that
    // matches the configured public key.
    const QByteArray& privada() const { return chaves_.privada; }

private:
    ParDeChaves chaves_;
};

// The first argument that main checks before anything else; iniciaPrograma passes it to start the
// child mode.
const char* const comoPrograma = "--programa-com-script";

// The test program started again as a program of its own that takes the script package of an
// installation: argv holds the installation's root, the package and the server's port. The parent
// kills it at the moment it tests.
int programaComScript(int argc, char** argv) {
    // QApplication removes the arguments it recognises, such as "-platform offscreen", from argc
    // and argv. What is left is argv[0], the flag, the root, the package and the port, so fewer
    // than 5 means an incomplete start, and exit code 2 tells the parent that.
    QApplication app(argc, argv);
    if (argc < 5)
        return 2;
    const QString raiz = QString::fromLocal8Bit(argv[2]);
    // Same secrets as init installs in the parent, with the same script password, so both
    // processes work from one configuration.
    Segredos segredos = TestDatabase::useSecrets();
    segredos.senhaScript = senhaScript;
    Seguranca::defineSegredos(segredos);
    DM1::Modulo = QStringLiteral("MIREL");
    // All paths come from the root the parent passed, so the child works on the parent's
    // installation and its database file.
    DM1::Caminho = raiz + QStringLiteral("/MIREL/");
    // The child attaches over the parent's TestServer on localhost, which lets both processes
    // share one database and see each other's attachments and locks.
    DM1::Servidor = QStringLiteral("127.0.0.1");
    DM1::Porta = QString::fromLocal8Bit(argv[4]).toInt();
    DM1::PathBanco = raiz + QStringLiteral("/VORN.FDB");
    DM1::UsuarioBanco = Seguranca::usuarioPadrao();
    DM1::SenhaBanco = Seguranca::senhaPadrao();
    ScriptedUiService& ui = ScriptedUiService::install();
    TDM dm;
    // Exit code 3 when the connection cannot be made, so the parent can tell it apart from a
    // script that did not run (1).
    if (!FuncDB::ConectaBanco())
        return 3;
    TFrmAlteraBanco janela;
    // argv[3] is the package, in the same position where iniciaPrograma puts it.
    janela.Arquivo = QString::fromLocal8Bit(argv[3]);
    // Ticks until the script ran: a tick may find the list of users held by the other program's work.
    ui.onModal([&janela](QDialog& dialogo) {
        // Has no upper bound: the loop ends only when the window hides itself, and the parent's
        // waitForFinished time-out is the only limit.
        while (janela.isVisible())
            janela.Timer1Timer();
        return dialogo.result();
    });
    ui.executaModal(janela);
    // What it told its user, for the parent.
    QTextStream(stdout) << ui.texts().join(QStringLiteral("\n|\n")) << Qt::flush;
    // Exit code 0 only when the window reports that it ran the script; the parent checks for 0.
    return janela.Executou ? 0 : 1;
}

} // namespace

class TestFrmAlteraBanco : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // espera is carried as an int because the test data holds the enum's value. protegidos has one
    // character per block, '1' for protected, in block order.
    void readsTheScriptFormat_data() {
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<int>("espera");
        QTest::addColumn<QStringList>("blocos");
        QTest::addColumn<QString>("protegidos");
        const QStringList alter{"ALTER TABLE X ADD Y INTEGER;", "COMMIT;"};
        const int obrigatoria = int(ScriptAlteracao::Espera::Obrigatoria);
        const int opcional = int(ScriptAlteracao::Espera::Opcional);
        const int nenhuma = int(ScriptAlteracao::Espera::Nenhuma);
        // The PRIORIDADE line is read with or without its semicolon: 2 gives Obrigatoria, 1 gives
        // Opcional, an unreadable value gives Nenhuma, and a script without the line gets
        // Opcional.
        QTest::newRow("PRIORIDADE 2") << (QStringList{"PRIORIDADE 2;"} + alter) << obrigatoria
                                      << QStringList{"ALTER TABLE X ADD Y INTEGER;"} << "0";
        QTest::newRow("PRIORIDADE 1") << (QStringList{"PRIORIDADE 1"} + alter) << opcional
                                      << QStringList{"ALTER TABLE X ADD Y INTEGER;"} << "0";
        QTest::newRow("PRIORIDADE x") << (QStringList{"PRIORIDADE x;"} + alter) << nenhuma
                                      << QStringList{"ALTER TABLE X ADD Y INTEGER;"} << "0";
        QTest::newRow("no PRIORIDADE")
            << alter << opcional << QStringList{"ALTER TABLE X ADD Y INTEGER;"} << "0";
        // Without any COMMIT there is no block at all, so both the texts and the marks are empty.
        QTest::newRow("no COMMIT runs nothing")
            << QStringList{"CREATE TABLE A (X INTEGER);", "INSERT INTO A VALUES (1);"} << opcional
            << QStringList{} << "";
        QTest::newRow("skipped and trailing lines")
            << QStringList{"",   "/* comentário */", "insert into a values (1);",
                           "  ", "commit;",          "insert into a values (2);"}
            << opcional << QStringList{"insert into a values (1);"} << "0";
        // A block's text keeps its lines joined by "\n" and leaves out the COMMIT line. Only the
        // block that recreates trigger DEFAULT2 is protected ("10"); the column DEFAULT_Z is not
        // mistaken for it.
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
        // Builds one string of marks in block order, so a single comparison checks both how many
        // blocks there are and which of them are protected.
        for (const auto& bloco : script.blocos) {
            textos << bloco.texto;
            marcas += bloco.protegido ? QLatin1Char('1') : QLatin1Char('0');
        }
        QCOMPARE(textos, blocos);
        QCOMPARE(marcas, protegidos);
    }

    // The statements of each block as the database takes them: COMMIT closes a block only as a statement
    // of its own; the line that holds it is where the progress bar stands.
    void readsTheStatementsByTheSqlRules_data() {
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QList<QStringList>>("blocos");
        QTest::addColumn<QList<int>>("linhasDosBlocos");
        QTest::newRow("COMMIT in a string")
            << QStringList{"INSERT INTO T VALUES (1, 'COMMIT', 0);", "COMMIT;"}
            << QList<QStringList>{{"INSERT INTO T VALUES (1, 'COMMIT', 0)"}} << QList<int>{1};
        QTest::newRow("COMMIT in a comment, the statement on two lines")
            << QStringList{"UPDATE H5_DADOS SET val = val + 7   /* not yet COMMITted */", "WHERE id = 7;",
                           "COMMIT;"}
            << QList<
                   QStringList>{{"UPDATE H5_DADOS SET val = val + 7   /* not yet COMMITted */\nWHERE id = 7"}}
            << QList<int>{2};
        QTest::newRow("COMMIT in a line comment and a quoted name")
            << QStringList{"-- COMMIT later", "CREATE TABLE \"COMMIT\" (id integer);", "commit work;"}
            << QList<QStringList>{{"-- COMMIT later\nCREATE TABLE \"COMMIT\" (id integer)"}} << QList<int>{2};
        QTest::newRow("statements and COMMIT on one line")
            << QStringList{"UPDATE A SET X = 1; UPDATE B SET Y = 2; COMMIT; UPDATE C SET Z = 3;", "COMMIT"}
            << QList<QStringList>{{"UPDATE A SET X = 1", "UPDATE B SET Y = 2"}, {"UPDATE C SET Z = 3"}}
            << QList<int>{0, 1};
        QTest::newRow("SET TERM carries over")
            << QStringList{"SET TERM ^ ;",
                           "CREATE PROCEDURE P AS BEGIN EXIT; COMMIT; END^",
                           "COMMIT^",
                           "SET TERM ; ^",
                           "EXECUTE PROCEDURE P;",
                           "COMMIT;"}
            << QList<QStringList>{{"CREATE PROCEDURE P AS BEGIN EXIT; COMMIT; END"}, {"EXECUTE PROCEDURE P"}}
            << QList<int>{2, 5};
        // A COMMIT preceded by a comment still closes its block, whether the comment is on its own
        // line or on the same line. Neither comment stays among the statements.
        QTest::newRow("a COMMIT after a comment of its own")
            << QStringList{"DELETE FROM A;", "-- the first part ends here", "COMMIT;",
                           "DELETE FROM B; /* done */ commit work;"}
            << QList<QStringList>{{"DELETE FROM A"}, {"DELETE FROM B"}} << QList<int>{2, 3};
        // The comment after "commit;" on the same line is not dropped. It opens the next
        // statement, which becomes "-- first part done\nDELETE FROM B".
        QTest::newRow("commit; and a comment on its line")
            << QStringList{"DELETE FROM A;", "commit; -- first part done", "DELETE FROM B;", "COMMIT;"}
            << QList<QStringList>{{"DELETE FROM A"}, {"-- first part done\nDELETE FROM B"}}
            << QList<int>{1, 3};
        // A multi-line comment opened on a line starting with "/" stays part of the statement that
        // follows it.
        QTest::newRow("a comment of several lines opened by a \"/\" line")
            << QStringList{"/* Adds a column", "   and commits it; */", "ALTER TABLE X ADD Y INTEGER;",
                           "COMMIT;"}
            << QList<QStringList>{{"/* Adds a column\n   and commits it; */\nALTER TABLE X ADD Y INTEGER"}}
            << QList<int>{3};
        // A "/" line inside an open string belongs to the string's statement, while the "//" line
        // outside any string is dropped.
        QTest::newRow("a \"/\" line inside a string")
            << QStringList{"INSERT INTO T VALUES ('a", "/b');", "// a line skipped", "COMMIT;"}
            << QList<QStringList>{{"INSERT INTO T VALUES ('a\n/b')"}} << QList<int>{3};
        QTest::newRow("a COMMIT alone closes nothing empty")
            << QStringList{"COMMIT;", "DELETE FROM A;", "COMMIT;", "COMMIT;"}
            << QList<QStringList>{{"DELETE FROM A"}} << QList<int>{2};
    }
    void readsTheStatementsByTheSqlRules() {
        QFETCH(QStringList, linhas);
        QFETCH(QList<QStringList>, blocos);
        QFETCH(QList<int>, linhasDosBlocos);
        const ScriptAlteracao script = ScriptAlteracao::le(linhas);
        // Every row here must read without error; the unreadable cases are in
        // aScriptThatRunsNothingSaysWhy.
        QCOMPARE(script.erro, QString());
        QList<QStringList> lidos;
        QList<int> onde;
        for (const auto& bloco : script.blocos) {
            lidos << bloco.comandos;
            onde << bloco.linha;
        }
        QCOMPARE(lidos, blocos);
        QCOMPARE(onde, linhasDosBlocos);
    }

    // A script that cannot be read runs nothing; one without a COMMIT says that it ran nothing, and its
    // package counts as read: no window, nobody waits.
    void aScriptThatRunsNothingSaysWhy_data() {
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("texto");
        // lido means AplicaPacote returns true without throwing, so the package counts as read.
        QTest::addColumn<bool>("lido");
        QTest::newRow("no COMMIT")
            << QStringList{"ALTER TABLE pessoas ADD idade INTEGER;"}
            << "O script de alteração do banco de dados não tem nenhum COMMIT: nenhum comando dele foi "
               "executado."
            << true;
        QTest::newRow("a string never closed")
            << QStringList{"INSERT INTO pessoas VALUES (2, 'aberto);", "COMMIT;"}
            << "O script de alteração do banco de dados não pôde ser lido: Texto entre aspas sem fechamento."
            << false;
    }
    void aScriptThatRunsNothingSaysWhy() {
        QFETCH(QStringList, linhas);
        QFETCH(QString, texto);
        QFETCH(bool, lido);
        // Embedded: no other attachment exists, so only the script's content decides the outcome.
        conecta(false);
        const QString pacote = empacota(linhas);
        bool aceito = false;
        // Only one of the two paths asserts, depending on the row. When AplicaPacote throws,
        // aceito stays false, so the comparison after the block holds in both rows.
        try {
            aceito = TFrmAlteraBanco::AplicaPacote(pacote);
            QVERIFY(lido);
        } catch (const AppError& erro) {
            QVERIFY(!lido);
            QCOMPARE(erro.message(), texto);
        }
        QCOMPARE(aceito, lido);
        // In both rows the user was told exactly one thing, the same text as the thrown message
        // where there is one.
        QCOMPARE(ui_->texts(), QStringList{texto});
        // Nothing ran: pessoas still has its one row, IDADE was not added, and no unpacked
        // MIREL.sql is left in the program folder.
        QCOMPARE(conta("pessoas"), 1);
        QCOMPARE(
            conta("rdb$relation_fields where rdb$relation_name = 'PESSOAS' and rdb$field_name = 'IDADE'"), 0);
        QVERIFY(!QFileInfo::exists(DM1::Caminho + QStringLiteral("MIREL.sql")));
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
        // Four blocks: the added column, the protected DROP of trigger DEFAULT2, an insert into a
        // missing table that must fail, and a table created after the failure.
        const bool certa = senha == senhaScript;
        const QString pacote =
            empacota({"ALTER TABLE pessoas ADD idade INTEGER;", "COMMIT;", "DROP TRIGGER DEFAULT2 ;",
                      "COMMIT;", "INSERT INTO tabela_que_nao_existe VALUES (1);", "COMMIT;",
                      "CREATE TABLE depois_da_falha (id INTEGER);", "COMMIT;"});
        TFrmAlteraBanco janela;
        // One tick is enough here, because an embedded connection has no other terminal to wait
        // for.
        prepara(janela, pacote, [&] { janela.Timer1Timer(); });
        // Queued before the window opens, so the password request finds it.
        ui_->type(senha);
        mostra(janela);
        QVERIFY(janela.Executou);
        QStringList esperadas{chegou};
        // The wrong password adds its own message. Either way the summary counts 1 failed block:
        // only the failing insert, not the skipped protected block.
        if (!certa)
            esperadas << QStringLiteral("Senha incorreta! O script não será executado!");
        esperadas << QStringLiteral("1 bloco(s) do script não foram executados. Verifique o log de erros.");
        QCOMPARE(ui_->texts(), esperadas);
        // In both rows the third recorded message is of the Password kind, so the password was
        // asked for even when it then turned out wrong.
        QCOMPARE(ui_->messages().at(2).kind, ScriptedUiService::Kind::Password);
        QCOMPARE(
            conta("rdb$relation_fields where rdb$relation_name = 'PESSOAS' and rdb$field_name = 'IDADE'"), 1);
        // The trigger is dropped only with the right password; with the wrong one its block is
        // skipped and the trigger stays.
        QCOMPARE(conta("rdb$triggers where rdb$trigger_name = 'DEFAULT2'"), certa ? 0 : 1);
        QCOMPARE(conta("rdb$relations where rdb$relation_name = 'DEPOIS_DA_FALHA'"), 1);
        // What the owner's script made is the programs' too.
        Database programa(QStringLiteral("programa"));
        // Opened with the embedded settings rather than the owner's, so the insert shows that the
        // program's own user can write to the table the script created.
        programa.open(base_->embedded());
        programa.exec(QStringLiteral("insert into depois_da_falha values (1)"));
        // The failing statement's text, with its semicolon, is written to MIREL.log.
        QVERIFY(log().contains(QStringLiteral("INSERT INTO tabela_que_nao_existe VALUES (1);")));
        // The package is its reader's to delete; the unpacked script goes.
        QVERIFY(QFileInfo::exists(pacote));
        QVERIFY(!QFileInfo::exists(DM1::Caminho + QStringLiteral("MIREL.sql")));
    }

    // Once a script ran to its end, the same package taken again (by a program that came late) runs nothing
    // and says so, while the script sent again in a new package runs again.
    void aScriptSentAgainRunsAgainAndItsOwnPackageDoesNot() {
        conecta(false);
        {
            // Set up as the owner before the window opens: one row with id 2 and val 2.50, which
            // each run of the script raises by 100.
            Database dono(QStringLiteral("dono"));
            dono.open(base_->owner());
            dono.exec(QStringLiteral("create table t (id integer, val numeric(18,2))"));
            dono.exec(QStringLiteral("insert into t values (2, 2.50)"));
        }
        const QStringList linhas{"UPDATE t SET val = val + 100 WHERE id = 2;", "COMMIT;"};
        // A byte-for-byte copy of the package, made before the package is taken, stands for a
        // program that arrives late with the same package.
        const QString copia = base_->folder() + QStringLiteral("/copia.zip");
        QVERIFY(QFile::copy(empacota(linhas), copia));
        // Runs one window over pacote, then checks the resulting val, how many texts were shown,
        // and that scripts_alteracao holds exactly one finished row with no open block position.
        const auto toma = [&](const QString& pacote, const char* valor, int mensagens) {
            ui_->clear();
            TFrmAlteraBanco janela;
            prepara(janela, pacote, [&] { janela.Timer1Timer(); });
            mostra(janela);
            QVERIFY2(janela.Executou, qPrintable(ui_->texts().join(QLatin1Char('|'))));
            QCOMPARE(conta((QByteArray("t where id = 2 and val = ") + valor).constData()), 1);
            QCOMPARE(ui_->texts().size(), mensagens);
            // Ended: its position goes.
            QCOMPARE(conta("scripts_alteracao where bloco is null and concluido is not null"), 1);
        };
        // First run: 2.50 + 100 = 102.50, with only the arrival message.
        toma(base_->folder() + QStringLiteral("/MIREL.zip"), "102.50", 1);
        // The copy: val stays 102.50, and a second text says the script was already run.
        toma(copia, "102.50", 2);
        QVERIFY2(
            ui_->texts().constLast().startsWith(QStringLiteral("O script deste pacote já foi executado em ")),
            qPrintable(ui_->texts().constLast()));
        // A package built anew from the same lines runs again: 102.50 + 100 = 202.50.
        toma(empacota(linhas), "202.50", 1);
    }

    // A script cut off by an earlier version of the program, its committed blocks written down one by one:
    // the next start goes on after the last of them.
    void aScriptCutOffBeforeTheUpgradeGoesOnAfterItsLastBlock() {
        conecta(false);
        const QStringList linhas{"INSERT INTO t VALUES (1);", "COMMIT;",
                                 "INSERT INTO t VALUES (2);", "COMMIT;",
                                 "INSERT INTO t VALUES (3);", "COMMIT;"};
        // SHA-256 in hex over the script bytes exactly as empacota writes them: Win-1252, CRLF
        // between lines and after the last one. The old-style rows below use it as the script's
        // key.
        const QString digesto = QString::fromLatin1(
            QCryptographicHash::hash(
                Win1252::fromUnicode(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")),
                QCryptographicHash::Sha256)
                .toHex());
        {
            Database dono(QStringLiteral("dono"));
            dono.open(base_->owner());
            dono.exec(QStringLiteral("create table t (id integer)"));
            // The table an earlier version used to record committed blocks. The loop inserts
            // blocks 0 and 1 together with their rows in t, as if those two blocks had committed.
            dono.exec(
                QStringLiteral("CREATE TABLE BLOCOS_SCRIPT (DIGESTO CHAR(64) NOT NULL, BLOCO INTEGER NOT "
                               "NULL, EXECUTADO TIMESTAMP DEFAULT CURRENT_TIMESTAMP, CONSTRAINT "
                               "PK_BLOCOS_SCRIPT PRIMARY KEY (DIGESTO, BLOCO))"));
            for (int bloco : {0, 1}) {
                dono.exec(QStringLiteral("insert into t values (?)"), {1 + bloco});
                dono.exec(QStringLiteral("insert into BLOCOS_SCRIPT (DIGESTO, BLOCO) values (?, ?)"),
                          {digesto, bloco});
            }
        }
        TFrmAlteraBanco janela;
        prepara(janela, empacota(linhas), [&] { janela.Timer1Timer(); });
        mostra(janela);
        QVERIFY2(janela.Executou, qPrintable(ui_->texts().join(QLatin1Char('|'))));
        // Only block 2 runs: t ends with 3 rows, and exactly one of them has id 3.
        QCOMPARE(conta("t"), 3);
        QCOMPARE(conta("t where id = 3"), 1);
    }

    // A block that fails after its definition committed is tried again after that definition: what the
    // log tells is why the block fails, not that its table is already there.
    void aFailedBlockIsTriedAgainAfterWhatCommitted() {
        conecta(false);
        TFrmAlteraBanco janela;
        // One block that creates a table and then fails on a missing table, so the CREATE can
        // commit before the failure.
        prepara(janela,
                empacota({"CREATE TABLE primeira (id INTEGER);",
                          "INSERT INTO tabela_que_nao_existe VALUES (1);", "COMMIT;"}),
                [&] { janela.Timer1Timer(); });
        mostra(janela);
        // The table exists, and the log names only the missing table. Retrying the block after the
        // committed CREATE did not fail again on PRIMEIRA.
        QCOMPARE(conta("rdb$relations where rdb$relation_name = 'PRIMEIRA'"), 1);
        QCOMPARE(ui_->texts().constLast(),
                 QStringLiteral("1 bloco(s) do script não foram executados. Verifique o log de erros."));
        QVERIFY2(log().contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")), qPrintable(log()));
        QVERIFY2(!log().contains(QStringLiteral("PRIMEIRA")), qPrintable(log()));
    }

    // A script an editor saved as UTF-8 with its byte order mark: the mark is no part of the first line,
    // and the text is read as UTF-8.
    void aScriptWithAByteOrderMarkIsReadAsUtf8() {
        conecta(false);
        // The mark comes right before "PRIORIDADE 2;". That line is read only if the mark is
        // removed, and a disabled CheckBox1 below shows that it was read.
        const QString pacote = empacota(QByteArray("\xEF\xBB\xBFPRIORIDADE 2;\r\n") +
                                        QStringLiteral("CREATE TABLE acentos (texto varchar(10));\r\n"
                                                       "INSERT INTO acentos VALUES ('ação');\r\nCOMMIT;\r\n")
                                            .toUtf8());
        TFrmAlteraBanco janela;
        prepara(janela, pacote, [&] { janela.Timer1Timer(); });
        mostra(janela);
        QVERIFY2(janela.Executou, qPrintable(ui_->texts().join(QLatin1Char('|'))));
        QVERIFY(!janela.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isEnabled());
        // In UTF-8, "ação" is 6 bytes. Decoded as Win-1252 those bytes would be 6 characters, so a
        // length of 4 proves the text was read as UTF-8.
        QCOMPARE(conta("acentos where char_length(texto) = 4"), 1);
    }

    void aConnectionLostWhileWaitingKeepsThePackage() {
        conecta(false);
        const QString pacote = empacota({"ALTER TABLE pessoas ADD idade INTEGER;", "COMMIT;"});
        TFrmAlteraBanco janela;
        // Before the tick, the program's connection is closed and PathBanco is pointed at a file
        // that does not exist, so the tick cannot connect again.
        prepara(janela, pacote, [&] {
            DM->ZConnection1.close();
            DM1::PathBanco = base_->folder() + QStringLiteral("/sumiu.fdb");
            janela.Timer1Timer();
        });
        mostra(janela);
        // The window closes without having run the script; the package stays for a later start,
        // and IDADE was not added.
        QVERIFY(!janela.Executou);
        QVERIFY(QFileInfo::exists(pacote));
        QCOMPARE(
            conta("rdb$relation_fields where rdb$relation_name = 'PESSOAS' and rdb$field_name = 'IDADE'"), 0);
    }

    // An idle attachment of another terminal counts, while no attachment of the program itself does: with
    // PRIORIDADE 2 the script waits for the other terminal to leave.
    void policyTwoWaitsForTheOthers() {
        // Over TCP, so the other terminal can attach through the server. outroAnexo adds an idle
        // attachment of this process, which must not count.
        conecta(true);
        outroAnexo();
        // Kept in an optional so the handler can detach the terminal with reset() between two
        // ticks.
        std::optional<TerminalAnexado> terminal(std::in_place, base_->overTcp(server_->port()));
        QVERIFY2(terminal->anexado(), qPrintable(terminal->saida()));
        const QString pacote =
            empacota({"PRIORIDADE 2;", "ALTER TABLE pessoas ADD idade INTEGER;", "COMMIT;"});
        TFrmAlteraBanco janela;
        prepara(janela, pacote, [&] {
            // First tick with the other terminal attached: the window stays up with CheckBox1
            // checked and locked, one user listed, and nothing run. After the terminal leaves, the
            // second tick runs the script.
            janela.Timer1Timer();
            QVERIFY(janela.isVisible());
            QVERIFY(janela.CheckBox1->isChecked());
            QVERIFY(!janela.CheckBox1->isEnabled());
            QCOMPARE(janela.ListBox1->count(), 1);
            QVERIFY(!janela.Executou);
            terminal.reset();
            janela.Timer1Timer();
        });
        mostra(janela);
        QVERIFY(janela.Executou);
        // The program's own connection is open again after the script ran.
        QVERIFY(DM->ZConnection1.isOpen());
        QCOMPARE(
            conta("rdb$relation_fields where rdb$relation_name = 'PESSOAS' and rdb$field_name = 'IDADE'"), 1);
    }

    // "Desconectar usuários": the others' next statement fails, and the database is back online before the
    // script runs, so that while the script waits for its password nobody is kept out; the shutdown is
    // written down only while it lasts.
    void desconectarUsuariosShutsTheOthersOut() {
        // Replaces the service init installed. ui_ is moved to it so that conecta clears this one.
        auto servico = std::make_unique<UiDuranteScript>();
        UiDuranteScript& ui = *servico;
        UiService::setInstance(std::move(servico));
        ui_ = &ui;
        conecta(true);
        outroAnexo();
        QString terceiro;
        bool marcado = true;
        // At the password prompt this records whether the maintenance mark still exists and
        // whether a brand-new connection over the server gets in. Any AppError message is kept
        // instead of "entrou".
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
        // The second block, on trigger DEFAULT2, is what makes the script ask for its password.
        const QString pacote = empacota({"PRIORIDADE 2;", "ALTER TABLE pessoas ADD idade INTEGER;", "COMMIT;",
                                         "ALTER TRIGGER DEFAULT2 ACTIVE;", "COMMIT;"});
        TFrmAlteraBanco janela;
        // The handler clicks Button1, and the queued Sim confirms the shutdown question; the
        // password is typed after that.
        prepara(janela, pacote, [&] { janela.Button1->click(); });
        ui.answer(UiService::Resposta::Sim);
        ui.type(senhaScript);
        mostra(janela);
        QVERIFY(janela.Executou);
        // During the prompt a new connection got in and the mark was gone. Afterwards the
        // connection that was attached before the shutdown fails its next statement, while a fresh
        // one reads pessoas normally.
        QCOMPARE(terceiro, QStringLiteral("entrou"));
        QVERIFY(!marcado);
        QVERIFY_THROWS_EXCEPTION(AppError, outro_->scalar(QStringLiteral("select count(*) from pessoas")));
        QCOMPARE(
            conta("rdb$relation_fields where rdb$relation_name = 'PESSOAS' and rdb$field_name = 'IDADE'"), 1);
        QVERIFY(DM->ZConnection1.isOpen());
        Database depois(QStringLiteral("depois"));
        depois.open(base_->overTcp(server_->port()));
        QCOMPARE(depois.scalar(QStringLiteral("select count(*) from pessoas")).toInt(), 1);
        // The first text is the arrival message and the second is the shutdown confirmation
        // question.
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
        // A second embedded connection creates usada and keeps a prepared select on it, which
        // keeps the table in use while the script runs.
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
        // The block must give up within 60 s instead of waiting for the prepared statement to be
        // released.
        QVERIFY2(relogio.elapsed() < 60000, qPrintable(QString::number(relogio.elapsed())));
        QVERIFY(janela.Executou);
        // The summary is followed by the in-use explanation, which names the failed block by its
        // text including the semicolon.
        QCOMPARE(ui_->texts().constLast(),
                 QStringLiteral("1 bloco(s) do script não foram executados. Verifique o log de erros.\r\n\r\n"
                                "Um objeto do banco de dados está em uso por outro usuário; o bloco \"DROP "
                                "TABLE usada;\" não foi executado."));
        // usada is still there, and the next block's table was created.
        QCOMPARE(conta("rdb$relations where rdb$relation_name = 'USADA'"), 1);
        QCOMPARE(conta("rdb$relations where rdb$relation_name = 'DEPOIS_DA_USADA'"), 1);
    }

    // Who is attached, as a person reads it: the program and its address, and "local" for an attachment
    // of the engine inside a program, which has no address.
    void theConnectedUsersAreReadable() {
        conecta(false);
        // An embedded attachment of a separate program, which has no network address.
        std::optional<TerminalAnexado> terminal(std::in_place, base_->embedded());
        QVERIFY2(terminal->anexado(), qPrintable(terminal->saida()));
        const QString pacote = empacota({"ALTER TABLE pessoas ADD idade INTEGER;", "COMMIT;"});
        TFrmAlteraBanco janela;
        prepara(janela, pacote, [&] {
            janela.Timer1Timer();
            QCOMPARE(janela.ListBox1->count(), 1);
            const QString usuario = janela.ListBox1->item(0)->text();
            // The line must end in " em local" and have something before " em".
            QVERIFY2(usuario.endsWith(QStringLiteral(" em local")) &&
                         !usuario.startsWith(QStringLiteral(" em")),
                     qPrintable(usuario));
            terminal.reset();
            janela.Timer1Timer();
        });
        mostra(janela);
        QVERIFY(janela.Executou);
    }

    // Two attachments of one program on one terminal are one line, its address without the client's port.
    void oneLinePerTerminalAndProgram() {
        conecta(true);
        // One terminal holding 2 attachments over the server.
        TerminalAnexado terminal(base_->overTcp(server_->port()), 2);
        QVERIFY2(terminal.anexado(), qPrintable(terminal.saida()));
        // Listed as one line ending with the bare host address, without the client's port.
        const QStringList usuarios = Manutencao::ListaUsuarios();
        QCOMPARE(usuarios.size(), 1);
        QVERIFY2(usuarios.constFirst().endsWith(QStringLiteral(" em 127.0.0.1")),
                 qPrintable(usuarios.constFirst()));
    }

    // Signed script packages of the program folder reach the alteration window through the start-up intake,
    // which deletes a package once its script ran.
    void theIntakeRunsScriptPackages() {
        conecta(false);
        // The key lives through ProcessaPacotes, so the intake checks the signature against it.
        ComChave chave(base_->folder());
        const QString pacote = DM1::Caminho + QStringLiteral("MIREL.zip");
        // The package is moved into the program folder as MIREL.zip and then signed there.
        QVERIFY(QFile::rename(empacota({"ALTER TABLE pessoas ADD idade INTEGER;", "COMMIT;"}), pacote));
        assinaPacote(pacote, chave.privada());
        // The intake opens the window modally; the handler ticks it once.
        ui_->onModal([](QDialog& janela) {
            qobject_cast<TFrmAlteraBanco*>(&janela)->Timer1Timer();
            return janela.result();
        });
        EntradaPacotes::ProcessaPacotes();
        QCOMPARE(
            conta("rdb$relation_fields where rdb$relation_name = 'PESSOAS' and rdb$field_name = 'IDADE'"), 1);
        // Nothing named MIREL.* is left in the program folder once the script ran.
        QCOMPARE(QDir(DM1::Caminho).entryList({QStringLiteral("MIREL.*")}, QDir::Files), QStringList{});
    }

    // COMMIT closes a block only as a statement of its own: inside a string or a comment it is text, and a
    // statement that goes on over several lines runs whole.
    void aCommitInsideAStringOrACommentClosesNoBlock() {
        conecta(false);
        {
            Database dono(QStringLiteral("dono"));
            dono.open(base_->owner());
            // h5_dados gets 5002 rows, all with val 0, so an UPDATE that lost its WHERE line would
            // change all of them.
            dono.exec(QStringLiteral("create table t (id integer, texto varchar(20), n integer)"));
            dono.exec(QStringLiteral("create table h5_dados (id integer, val integer)"));
            dono.exec(QStringLiteral("execute block as declare i integer = 1; begin while (i <= 5002) do "
                                     "begin insert into h5_dados values (:i, 0); i = i + 1; end end"));
        }
        // The first block inserts the word COMMIT as a string. The second block's UPDATE goes over
        // two lines with COMMIT inside a comment.
        const QString pacote = empacota({"INSERT INTO T VALUES (1, 'COMMIT', 0);", "COMMIT;",
                                         "UPDATE H5_DADOS SET val = val + 7   /* not yet COMMITted */",
                                         "WHERE id = 7;", "COMMIT;"});
        TFrmAlteraBanco janela;
        prepara(janela, pacote, [&] { janela.Timer1Timer(); });
        mostra(janela);
        QVERIFY(janela.Executou);
        // Only the arrival message: no block failed.
        QCOMPARE(ui_->texts(), QStringList{chegou});
        QCOMPARE(conta("t where id = 1 and texto = 'COMMIT' and n = 0"), 1);
        // Exactly one row changed, id 7 by 7, so the WHERE on the second line was part of the
        // statement.
        QCOMPARE(conta("h5_dados where val <> 0"), 1);
        QCOMPARE(conta("h5_dados where id = 7 and val = 7"), 1);
    }

    // A package whose script cannot be unpacked is refused before any window opens: nobody is shut out,
    // the package goes aside with the reason the user was shown in the log.
    void aScriptThatCannotBeUnpackedIsRefusedBeforeAnyWindow_data() {
        QTest::addColumn<QByteArray>("nome");
        // Two entry names the intake must refuse: one that climbs to a parent folder, and one with
        // a backslash folder.
        QTest::newRow("a folder above") << QByteArray("../MIREL.sql");
        QTest::newRow("a Windows folder") << QByteArray("scripts\\MIREL.sql");
    }
    void aScriptThatCannotBeUnpackedIsRefusedBeforeAnyWindow() {
        QFETCH(QByteArray, nome);
        // Over TCP and with another attachment, so a shutdown, if it happened, would shut that
        // attachment out.
        conecta(true);
        outroAnexo();
        const QString pacote = DM1::Caminho + QStringLiteral("MIREL.zip");
        // The package holds the given entry name with a valid script, encrypted with the package
        // password.
        QVERIFY(pacoteComNome(pacote, nome, "ALTER TABLE pessoas ADD idade INTEGER;\r\nCOMMIT;\r\n",
                              Seguranca::senhaPacote().toUtf8()));
        ComChave chave(base_->folder());
        assinaPacote(pacote, chave.privada());
        // What a user would do with a window left waiting: shut the others out.
        ui_->onModal([](QDialog& janela) {
            qobject_cast<TFrmAlteraBanco*>(&janela)->Button1->click();
            return janela.result();
        });
        // Queued to confirm a shutdown question, if one were asked.
        ui_->answer(UiService::Resposta::Sim);
        EntradaPacotes::ProcessaPacotes();
        const QString motivo = QStringLiteral("O pacote traz um nome de arquivo inválido: \"") +
                               QString::fromUtf8(nome) + QStringLiteral("\".");
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Erro ao gerar o arquivo!\r\n\r\n") + motivo});
        // Both queued answers, the modal handler and the Sim, are still unused, so no window and
        // no shutdown question came.
        QCOMPARE(ui_->pending(), 2);
        ui_->clear();
        // The other attachment still works: nobody was shut out.
        QCOMPARE(outro_->scalar(QStringLiteral("select count(*) from pessoas")).toInt(), 1);
        // The package, its manifest and its signature all moved to RECUSADOS; none is left in the
        // program folder.
        QCOMPARE(QDir(DM1::Caminho).entryList({QStringLiteral("MIREL.zip*")}, QDir::Files), QStringList{});
        QCOMPARE(QDir(DM1::Caminho + QStringLiteral("RECUSADOS")).entryList(QDir::Files),
                 (QStringList{"MIREL.zip", "MIREL.zip.manifesto", "MIREL.zip.sig"}));
        QVERIFY2(log().contains(motivo), qPrintable(log()));
    }

    // The program killed as soon as the definition that opens a block committed, while the block's update
    // waits: at the next start the block goes on after that definition, so the update is applied once, and
    // the package goes only once its script ran to its end.
    void aBlockCutOffAfterItsDefinitionGoesOnAfterIt() {
        // Over TCP, because the child program attaches through the server.
        conecta(true);
        {
            Database dono(QStringLiteral("dono"));
            dono.open(base_->owner());
            dono.exec(QStringLiteral("create table h5_big (id integer, val integer)"));
            dono.exec(QStringLiteral("create table h5_dados (id integer, val integer)"));
            // 1000 rows each. H5_BIG is updated whole by the first block, and H5_DADOS only at id
            // 4 by the second.
            dono.exec(QStringLiteral("execute block as declare i integer = 1; begin while (i <= 1000) do "
                                     "begin insert into h5_big values (:i, 0); insert into h5_dados "
                                     "values (:i, 0); i = i + 1; end end"));
        }
        const QString pacote = DM1::Caminho + QStringLiteral("MIREL.zip");
        // Block 0 is the CREATE of H5_NOVA plus the update of all of H5_BIG; block 1 adds 10 to
        // H5_DADOS id 4.
        QVERIFY(QFile::rename(empacota({"PRIORIDADE 0;", "CREATE TABLE H5_NOVA (id integer);",
                                        "UPDATE H5_BIG SET val = val + 1;", "COMMIT;",
                                        "UPDATE H5_DADOS SET val = val + 10 WHERE id = 4;", "COMMIT;"}),
                              pacote));
        ComChave chave(base_->folder());
        assinaPacote(pacote, chave.privada());
        // A row of H5_BIG held by another transaction keeps the update waiting after the definition.
        ConnectionSettings dono = base_->owner();
        dono.server = QStringLiteral("127.0.0.1");
        dono.port = server_->port();
        Database trava(QStringLiteral("trava"));
        trava.open(dono);
        trava.beginTransaction();
        trava.exec(QStringLiteral("update h5_big set val = val where id = 1"));
        QProcess programa;
        programa.setProcessChannelMode(QProcess::ForwardedChannels);
        iniciaPrograma(programa, pacote);
        QVERIFY(programa.waitForStarted());
        // Waits until H5_NOVA is visible, that is, until the definition committed while the update
        // is blocked by the held row.
        QTRY_VERIFY_WITH_TIMEOUT(conta("rdb$relations where rdb$relation_name = 'H5_NOVA'") == 1, 60000);
        // Read before the kill, so that the wait below can find this child's attachment by its
        // remote PID until the server drops it.
        const qint64 pid = programa.processId();
        programa.kill();
        QVERIFY(programa.waitForFinished());
        // Releases the row so that the next start can update H5_BIG.
        trava.rollback();
        QTRY_COMPARE_WITH_TIMEOUT(
            conta(QStringLiteral("mon$attachments where mon$remote_pid = %1").arg(pid).toUtf8().constData()),
            0, 30000);
        // Neither update was applied, and the package is still in place.
        QCOMPARE(conta("h5_big where val <> 0"), 0);
        QCOMPARE(conta("h5_dados where val <> 0"), 0);
        QVERIFY(QFileInfo::exists(pacote));

        // The next start.
        ui_->onModal([](QDialog& janela) {
            qobject_cast<TFrmAlteraBanco*>(&janela)->Timer1Timer();
            return janela.result();
        });
        EntradaPacotes::ProcessaPacotes();
        // Only the arrival message, so recreating H5_NOVA failed nothing. Each H5_BIG row went up
        // exactly once, and id 4 went to 10.
        QCOMPARE(ui_->texts(), QStringList{chegou});
        QCOMPARE(conta("h5_big where val = 1"), 1000);
        QCOMPARE(conta("h5_dados where val <> 0"), 1);
        QCOMPARE(conta("h5_dados where id = 4 and val = 10"), 1);
        QCOMPARE(QDir(DM1::Caminho).entryList({QStringLiteral("MIREL.*")}, QDir::Files), QStringList{});
    }

    // Two programs taking one script at once run each block once; each says what it did not run itself.
    void twoProgramsTakingOneScriptRunEachBlockOnce() {
        conecta(true);
        {
            Database dono(QStringLiteral("dono"));
            dono.open(base_->owner());
            dono.exec(QStringLiteral("create table t (id integer, val integer)"));
            dono.exec(QStringLiteral("insert into t values (1, 0)"));
        }
        QStringList linhas{"PRIORIDADE 0;"};
        // 40 blocks, each adding 1 to row 1 and creating a table t0 to t39. With PRIORIDADE 0,
        // both children run at once.
        const int blocos = 40;
        for (int i = 0; i < blocos; ++i)
            linhas << QStringLiteral("UPDATE t SET val = val + 1 WHERE id = 1;")
                   << QStringLiteral("CREATE TABLE t%1 (id integer);").arg(i) << QStringLiteral("COMMIT;");
        const QString pacote = empacota(linhas);
        std::vector<std::unique_ptr<QProcess>> programas;
        for (int i = 0; i < 2; ++i) {
            programas.push_back(std::make_unique<QProcess>());
            iniciaPrograma(*programas.back(), pacote);
        }
        // Besides the first message, each child may only report blocks run by the other program,
        // or that the script was already run.
        const QRegularExpression permitido(QStringLiteral(
            "^(\\d+ bloco\\(s\\) do script foram executados por outro programa conectado ao banco de "
            "dados\\.|O script deste pacote já foi executado em .*)$"));
        for (const auto& programa : programas) {
            // Each child gets up to 300 s.
            QVERIFY(programa->waitForFinished(300000));
            // Split on the separator programaComScript writes between its texts.
            const QStringList ditos =
                QString::fromUtf8(programa->readAllStandardOutput()).split(QStringLiteral("\n|\n"));
            QCOMPARE(programa->exitStatus(), QProcess::NormalExit);
            QVERIFY2(programa->exitCode() == 0, qPrintable(ditos.join(QLatin1Char('|'))));
            QCOMPARE(ditos.constFirst(), chegou);
            for (const QString& dito : ditos.mid(1))
                QVERIFY2(permitido.match(dito).hasMatch(), qPrintable(dito));
        }
        // val is exactly 40 and there are exactly 40 tables T<number>: every block ran once across
        // both programs.
        QCOMPARE(conta("t where id = 1"), 1);
        QCOMPARE(conta(QStringLiteral("t where val = %1").arg(blocos).toUtf8().constData()), 1);
        QCOMPARE(conta("rdb$relations where rdb$relation_name starting with 'T' and trim(rdb$relation_name) "
                       "similar to 'T[0-9]+'"),
                 blocos);
    }

    // Registers the maintenance windows once for the whole run.
    void initTestCase() { JanelasManutencao::registra(WindowRegistry::instance()); }
    // Every test starts with a fresh scripted service, a fresh ProgramaConectado with its
    // TestDatabase, and secrets that carry the script password.
    void init() {
        ui_ = &ScriptedUiService::install();
        programa_ = std::make_unique<ProgramaConectado>();
        base_ = &programa_->base();
        Segredos segredos = TestDatabase::useSecrets();
        segredos.senhaScript = senhaScript;
        Seguranca::defineSegredos(segredos);
    }
    // Runs after each test: drops the extra attachment, the program and the installed UI service.
    void cleanup() {
        outro_.reset();
        programa_.reset();
        UiService::setInstance(nullptr);
    }
    // Destroys any registered windows and stops the shared server after the last test.
    void cleanupTestCase() {
        WindowRegistry::instance().destroiTodas();
        server_.reset();
    }

private:
    // Starts the server the first time a test needs TCP and keeps it for the later tests. Clears
    // the UI queue, so that messages from connecting are not counted.
    void conecta(bool tcp) {
        if (tcp && !server_)
            server_ = std::make_unique<TestServer>();
        const ConnectionSettings c = tcp ? base_->overTcp(server_->port()) : base_->embedded();
        programa_->conecta(c);
        ui_->clear();
    }

    // This test program started again as a program that takes the package, over the server.
    void iniciaPrograma(QProcess& programa, const QString& pacote) {
        // Arguments in the positions programaComScript reads. "-platform offscreen" lets the child
        // build its window without a display, and QApplication strips it again.
        programa.start(QCoreApplication::applicationFilePath(),
                       {QString::fromLatin1(comoPrograma), base_->folder(), pacote,
                        QString::number(server_->port()), QStringLiteral("-platform"),
                        QStringLiteral("offscreen")});
    }

    // Needs server_, so it is only called after conecta(true).
    void outroAnexo() {
        outro_ = std::make_unique<Database>(QStringLiteral("outro"));
        outro_->open(base_->overTcp(server_->port()));
    }

    // The script as it arrives: MIREL.sql in the Windows code page, in its package beside the program folder.
    QString empacota(const QStringList& linhas) {
        // Joins with CRLF and ends with CRLF in Win-1252.
        // aScriptCutOffBeforeTheUpgradeGoesOnAfterItsLastBlock repeats exactly this to compute the
        // digest.
        return empacota(Win1252::fromUnicode(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    // Writes MIREL.sql in the installation's folder and returns the package made from it. An empty
    // string on any failure makes prepara fail the test.
    QString empacota(const QByteArray& bytes) {
        const QString origem = base_->folder() + QStringLiteral("/MIREL.sql");
        QFile arquivo(origem);
        if (!arquivo.open(QIODevice::WriteOnly))
            return {};
        arquivo.write(bytes);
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
    // Runs the window through the scripted service and checks that it closed.
    void mostra(TFrmAlteraBanco& janela) {
        ui_->executaModal(janela);
        QVERIFY(!janela.isVisible());
    }

    // Opens a new owner connection for each count, so it reads committed state independently of
    // the program's connection. origem is appended right after "from", so it may carry a where
    // clause.
    int conta(const char* origem) {
        Database db(QStringLiteral("conta"));
        db.open(base_->owner());
        return db.scalar(QStringLiteral("select count(*) from ") + QLatin1String(origem)).toInt();
    }

    // MIREL.log in the program folder as UTF-8, or empty if there is none.
    QString log() const {
        QFile arquivo(DM1::Caminho + QStringLiteral("MIREL.log"));
        return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
    }

    // The scripted service in use; desconectarUsuariosShutsTheOthersOut points it at its own
    // subclass.
    ScriptedUiService* ui_ = nullptr;
    // Shared by all tests once created, until cleanupTestCase.
    std::unique_ptr<TestServer> server_;
    std::unique_ptr<ProgramaConectado> programa_;
    // Not owned: points into programa_ and is set again by each init.
    TestDatabase* base_ = nullptr;
    // Another attachment that a test keeps open while the window works.
    std::unique_ptr<Database> outro_;
};

// The child mode is checked before any QApplication exists, because programaComScript builds its
// own. TerminalAnexado::executa may claim the arguments and give the exit code; otherwise the
// tests run.
int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], comoPrograma) == 0)
        return programaComScript(argc, argv);
    QApplication app(argc, argv);
    if (int codigo = 0; TerminalAnexado::executa(app.arguments(), codigo))
        return codigo;
    TestFrmAlteraBanco teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}
#include "tst_FrmAlteraBanco.moc"
