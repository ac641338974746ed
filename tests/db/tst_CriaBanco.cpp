#include "core/base/AppError.h"
#include "core/base/IniFile.h"
#include "core/base/Seguranca.h"
#include "core/data/Database.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

// The create tool makes a database for an installation: with the installation's secrets, made at
// random for a new one, its session key in the commit trigger, owned by the installation's owner account
// while the programs' user holds its rights through the programs' role. Checked over TCP, where the
// trigger asks for the key.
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
        try {
            outro.setSessionKey(parte);
            QFAIL("a part of the key was taken");
        } catch (const AppError& erro) {
            QVERIFY2(erro.message().contains(QStringLiteral("ACESSO NEGADO!")), qPrintable(erro.message()));
        }
        QCOMPARE(provado.scalar(QStringLiteral("select nome from configuracoes")).toString(),
                 QStringLiteral("Prefeitura"));
        // The SQL users write runs where it may only read, and still reads every source: none holds the
        // key, only its digest.
        Database& leitura = provado.leitura();
        for (const char* fonte :
             {"rdb$triggers where rdb$trigger_source", "rdb$procedures where rdb$procedure_source",
              "rdb$functions where rdb$function_source"})
            QCOMPARE(leitura
                         .scalar(QStringLiteral("select count(*) from ") + QLatin1String(fonte) +
                                     QStringLiteral(" containing ?"),
                                 {segredos->chaveSessao})
                         .toInt(),
                     0);
        QCOMPARE(leitura
                     .scalar(QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_name = "
                                            "'DEFAULT2' and rdb$trigger_source containing ?"),
                             {QString::fromLatin1(QCryptographicHash::hash(segredos->chaveSessao.toUtf8(),
                                                                           QCryptographicHash::Sha256)
                                                      .toHex())})
                     .toInt(),
                 1);
    }

    // Only the database's owner may attach with the database's triggers off, which skips the commit
    // trigger: the programs' user, which does not own the database, is refused and stores nothing.
    void onlyTheOwnerMaySwitchTheTriggersOff_data() {
        QTest::addColumn<bool>("dono");
        QTest::newRow("the programs' user") << false;
        QTest::newRow("the owner") << true;
    }
    void onlyTheOwnerMaySwitchTheTriggersOff() {
        QFETCH(bool, dono);
        TestDatabase base;
        QProcess isql;
        isql.setProcessChannelMode(QProcess::MergedChannels);
        isql.start(QStringLiteral("isql-fb"),
                   {QStringLiteral("-q"), QStringLiteral("-nodbtriggers"), QStringLiteral("-user"),
                    dono ? teste_.usuarioDono : teste_.usuarioBanco, QStringLiteral("-password"),
                    dono ? teste_.senhaDono : teste_.senhaBanco,
                    QStringLiteral("127.0.0.1/%1:%2").arg(server_.port()).arg(base.path())});
        isql.write("insert into configuracoes (modulo, nome) values ('MIREL', 'Sem chave');\ncommit;\n");
        isql.closeWriteChannel();
        QVERIFY(isql.waitForFinished(60000));
        const QString saida = QString::fromLocal8Bit(isql.readAll());
        QCOMPARE(saida.contains(QStringLiteral("You must be either SYSDBA or owner of the database")), !dono);
        Database leitura(QStringLiteral("leitura"));
        leitura.open(base.owner());
        QCOMPARE(leitura.scalar(QStringLiteral("select count(*) from configuracoes")).toInt(), dono ? 1 : 0);
    }

    // Every table, view, procedure, function, sequence and exception of the scripts, whichever script
    // made it, reaches the programs through their role; granting stays the owner's. The marks of the
    // attachments that proved the session key are the one exception: the commit trigger trusts them, so it
    // alone may write them, and no role may touch them.
    void theProgramsUserHoldsEveryObjectThroughItsRole() {
        TestDatabase base;
        Database dono(QStringLiteral("dono"));
        dono.open(base.owner());
        QCOMPARE(dono.scalar(QStringLiteral("select trim(mon$owner) from mon$database")).toString(),
                 teste_.usuarioDono);
        QStringList semDireito;
        QSqlQuery q = dono.exec(QStringLiteral(
            "select trim(o.nome) from ("
            " select rdb$relation_name nome, 'S' direito from rdb$relations where coalesce(rdb$system_flag, "
            "0) = 0 and rdb$relation_name <> 'CHAVE_PROVADA'"
            " union all select rdb$relation_name, 'I' from rdb$relations where coalesce(rdb$system_flag, 0) "
            "= 0 and rdb$relation_name <> 'CHAVE_PROVADA'"
            " union all select rdb$relation_name, 'U' from rdb$relations where coalesce(rdb$system_flag, 0) "
            "= 0 and rdb$relation_name <> 'CHAVE_PROVADA'"
            " union all select rdb$relation_name, 'D' from rdb$relations where coalesce(rdb$system_flag, 0) "
            "= 0 and rdb$relation_name <> 'CHAVE_PROVADA'"
            " union all select rdb$procedure_name, 'X' from rdb$procedures where coalesce(rdb$system_flag, "
            "0) = 0"
            "   and rdb$procedure_name <> 'CONCEDE_DIREITOS'"
            " union all select rdb$function_name, 'X' from rdb$functions where coalesce(rdb$system_flag, 0) "
            "= 0"
            " union all select rdb$generator_name, 'G' from rdb$generators where coalesce(rdb$system_flag, "
            "0) = 0"
            " union all select rdb$exception_name, 'G' from rdb$exceptions where coalesce(rdb$system_flag, "
            "0) = 0"
            ") o where not exists (select 1 from rdb$user_privileges p where p.rdb$user = 'PROGRAMAS'"
            " and p.rdb$relation_name = o.nome and p.rdb$privilege = o.direito)"));
        while (q.next())
            semDireito << q.value(0).toString();
        QCOMPARE(semDireito, QStringList{});
        QStringList comDireito;
        q = dono.exec(QStringLiteral(
            "select distinct trim(p.rdb$user) || ':' || p.rdb$user_type from rdb$user_privileges p join "
            "rdb$relations r on r.rdb$relation_name = p.rdb$relation_name where r.rdb$relation_name = "
            "'CHAVE_PROVADA' and p.rdb$user <> r.rdb$owner_name"));
        while (q.next())
            comDireito << q.value(0).toString();
        QCOMPARE(comDireito, QStringList{QStringLiteral("DEFAULT2:2")}); // the commit trigger alone

        // The programs' user reads every table and view as the programs attach.
        QStringList relacoes;
        q = dono.exec(QStringLiteral(
            "select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0"));
        while (q.next())
            relacoes << q.value(0).toString();
        QVERIFY(relacoes.contains(QStringLiteral("CONFIGURACOES")));
        Database programa(QStringLiteral("programa"));
        programa.open(base.embedded());
        for (const QString& relacao : relacoes)
            if (relacao != QStringLiteral("CHAVE_PROVADA"))
                programa.exec(QStringLiteral("select first 0 * from \"%1\"").arg(relacao));
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 programa.exec(QStringLiteral("select first 0 * from chave_provada")));
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 programa.exec(QStringLiteral("execute procedure concede_direitos")));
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
