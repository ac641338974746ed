#include "core/base/AppError.h"
#include "core/base/IniFile.h"
#include "core/base/Seguranca.h"
#include "core/data/Database.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

#include <QProcess>
#include <QtTest>

// The create tool makes a database for an installation: with the installation's secrets, made at
// random for a new one, its session key in the commit trigger. Checked over TCP, where the trigger
// asks for the key.
class TestCriaBanco : public QObject {
    Q_OBJECT

private:
    // Runs the tool; its exit code.
    int cria(const QString& segredos, const QString& banco) {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(qEnvironmentVariable("VORN_BUILD_DIR") + QStringLiteral("/db/vorn-criabanco"),
                   {QStringLiteral("--segredos"), segredos, banco});
        if (!tool.waitForFinished(300000))
            return -1;
        saida_ = QString::fromLocal8Bit(tool.readAll());
        return tool.exitCode();
    }
    // The new database through the test server, as the test installation's user (the server's own).
    ConnectionSettings peloServidor(const QString& banco) {
        ConnectionSettings conexao;
        conexao.server = QStringLiteral("127.0.0.1");
        conexao.port = server_.port();
        conexao.path = banco;
        conexao.user = teste_.usuarioBanco;
        conexao.password = teste_.senhaBanco;
        return conexao;
    }

private Q_SLOTS:
    void initTestCase() { teste_ = TestDatabase::useSecrets(); }

    void theTriggerAsksForTheInstallationsKey_data() {
        QTest::addColumn<QString>("chave"); // empty: a new installation, its secrets made by the tool
        QTest::newRow("new installation") << "";
        QTest::newRow("key longer than 20 characters, with quotes")
            << "uma chave com 'aspas' e bem mais de vinte caracteres";
    }
    void theTriggerAsksForTheInstallationsKey() {
        QFETCH(QString, chave);
        QTemporaryDir raiz;
        const QString arquivo = raiz.filePath(QStringLiteral("segredos.ini"));
        if (!chave.isEmpty()) {
            Segredos segredos = Seguranca::geraSegredos();
            segredos.chaveSessao = chave;
            Seguranca::gravaSegredos(segredos, arquivo);
        }
        const QString banco = raiz.filePath(QStringLiteral("BD/VORN.FDB"));
        QVERIFY2(cria(arquivo, banco) == 0, qPrintable(saida_));
        QCOMPARE(QFile::permissions(arquivo),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        const auto segredos = Seguranca::leSegredos(arquivo);
        QVERIFY(segredos);
        if (!chave.isEmpty())
            QCOMPARE(segredos->chaveSessao, chave);

        Database provado(QStringLiteral("provado"));
        provado.open(peloServidor(banco));
        provado.setSessionKey(segredos->chaveSessao);
        provado.exec(
            QStringLiteral("insert into configuracoes (modulo, nome) values ('MIREL', 'Prefeitura')"));
        // Setting a key commits too: with only a part of the key (the first 20 characters) it is refused.
        Database outro(QStringLiteral("outro"));
        outro.open(peloServidor(banco));
        const QString parte = segredos->chaveSessao.left(qMin(20, segredos->chaveSessao.size() - 1));
        QVERIFY_THROWS_EXCEPTION(AppError, outro.setSessionKey(parte));
        QCOMPARE(provado.scalar(QStringLiteral("select nome from configuracoes")).toString(),
                 QStringLiteral("Prefeitura"));
    }

    void incompleteSecretsMakeNoDatabase() {
        QTemporaryDir raiz;
        const QString arquivo = raiz.filePath(QStringLiteral("segredos.ini"));
        Seguranca::gravaSegredos(Seguranca::geraSegredos(), arquivo);
        IniFile ini(arquivo);
        ini.deleteKey(QStringLiteral("Segredos"), QStringLiteral("ChaveSessao"));
        ini.save();
        const QString banco = raiz.filePath(QStringLiteral("VORN.FDB"));
        QCOMPARE(cria(arquivo, banco), 1);
        QVERIFY(saida_.contains(QStringLiteral("lacks some of the installation's secrets")));
        QVERIFY(!QFile::exists(banco));
    }

private:
    TestServer server_;
    Segredos teste_;
    QString saida_;
};

QTEST_GUILESS_MAIN(TestCriaBanco)
#include "tst_CriaBanco.moc"
