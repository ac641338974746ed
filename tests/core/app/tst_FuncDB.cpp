/*
 * Tests how SQL scripts are split into statements and how they run against a test database.
 * SqlScript::divide is checked against expected statement lists, and FuncDB::ExecutaScript is
 * checked by its return value and by what it leaves behind, read back through count() and
 * tableExists(). All test functions share one database in base_, so each uses its own table names
 * (script_ok, dono_whole, dono_stopped, falha, parcial, remota).
 */
#include "core/app/FuncDB.h"
#include "core/data/Database.h"
#include "core/data/SqlScript.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

#include <QtTest>

class TestFuncDB : public QObject {
    Q_OBJECT

private:
    // Opens a new connection on every call and returns the query's single value as an int; the
    // later comment notes it reads as the programs' user, not the owner.
    int count(const QString& sql) {
        Database db(QStringLiteral("check"));
        db.open(base_.embedded());
        return db.scalar(sql).toInt();
    }
    // Callers pass names in upper case, the way unquoted identifiers are stored in rdb$relations.
    bool tableExists(const QString& name) {
        return count(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = '") + name +
                     QStringLiteral("'")) == 1;
    }

private Q_SLOTS:
    void divide_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        // Terminators and the whitespace around each statement are dropped: the newline between
        // the two lines does not appear in the output.
        QTest::newRow("two") << QStringLiteral("create table a (x integer);\ninsert into a values (1);")
                             << QStringList{"create table a (x integer)", "insert into a values (1)"};
        // Semicolons inside quotes (including the doubled quote in 'it''s;') and inside comments
        // do not split. A comment after a terminator stays as the start of the following
        // statement.
        QTest::newRow("terminator in string and comments")
            << QStringLiteral(
                   "insert into a values (';--'); -- a; b\n/* c; d */ insert into a values ('it''s;');")
            << QStringList{"insert into a values (';--')",
                           "-- a; b\n/* c; d */ insert into a values ('it''s;')"};
        // The SET TERM lines produce no statement; while ^ is the terminator, the semicolons
        // inside the procedure body stay in it.
        QTest::newRow("set term") << QStringLiteral("SET TERM ^ ;\ncreate procedure p as begin exit; end^\n"
                                                    "SET TERM ; ^\nselect 1 from rdb$database;")
                                  << QStringList{"create procedure p as begin exit; end",
                                                 "select 1 from rdb$database"};
        // Comments in front of a SET TERM, and the blank lines there, are dropped along with it
        // instead of opening the next statement.
        QTest::newRow("set term behind a comment")
            << QStringLiteral(
                   "/* what this script makes; */\n\nSET TERM ^ ;\ncreate procedure p as begin exit; end^\n"
                   "-- back\nSET TERM ; ^\nselect 1 from rdb$database;")
            << QStringList{"create procedure p as begin exit; end", "select 1 from rdb$database"};
        // A last statement without a terminator is still returned, without its trailing newline.
        QTest::newRow("last without terminator") << QStringLiteral("commit;\nselect 1 from rdb$database\n")
                                                 << QStringList{"commit", "select 1 from rdb$database"};
        // Pieces holding only comments give no statement, so the result is an empty list and not a
        // refusal.
        QTest::newRow("comments only") << QStringLiteral("/* nada */ ; -- fim") << QStringList{};
    }
    void divide() {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        const auto result = SqlScript::divide(script);
        QVERIFY(result.has_value());
        QCOMPARE(*result, statements);
    }

    void anUnclosedStringOrCommentIsRefused() {
        QVERIFY(!SqlScript::divide(QStringLiteral("insert into a values ('aberto);")).has_value());
        QVERIFY(!SqlScript::divide(QStringLiteral("select 1 from rdb$database; /* sem fim")).has_value());
    }

    // The procedure's count of 2 shows that the inserts before and after the SET TERM block both
    // ran and are visible once the script ends.
    void aScriptRunsWholeWithDefinitionsCommitted() {
        const QStringList script{
            QStringLiteral("create table script_ok (id integer, nome varchar(20));"),
            QStringLiteral("insert into script_ok values (1, 'um; dois');"),
            QStringLiteral("SET TERM ^ ;"),
            QStringLiteral("create procedure script_ok_conta returns (n integer) as"),
            QStringLiteral("begin select count(*) from script_ok into :n; suspend; end^"),
            QStringLiteral("SET TERM ; ^"),
            QStringLiteral("insert into script_ok values (2, 'três');"),
        };
        QVERIFY(FuncDB::ExecutaScript(script, base_.embedded()));
        QCOMPARE(count(QStringLiteral("select n from script_ok_conta")), 2);
    }

    // A script run as the owner, as the programs run them, leaves what it made to the programs' role, also
    // when it stops at a failing statement after the definition.
    void whatTheOwnersScriptMakesReachesThePrograms_data() {
        QTest::addColumn<QString>("ultima");
        QTest::newRow("whole") << QStringLiteral("insert into dono_%1 values (2);");
        QTest::newRow("stopped") << QStringLiteral("insert into dono_%1 values (1);");
    }
    // The data tag is the table's suffix. In "stopped" the last insert repeats key 1: the run
    // fails, the table stays readable by the programs' user, and it holds no rows.
    void whatTheOwnersScriptMakesReachesThePrograms() {
        QFETCH(QString, ultima);
        const QString tabela = QString::fromLatin1(QTest::currentDataTag());
        const QStringList script{QStringLiteral("create table dono_%1 (id integer primary key);").arg(tabela),
                                 QStringLiteral("insert into dono_%1 values (1);").arg(tabela),
                                 ultima.arg(tabela)};
        QCOMPARE(FuncDB::ExecutaScript(script, base_.owner()), tabela == QLatin1String("whole"));
        // count() reads as the programs' user.
        QCOMPARE(count(QStringLiteral("select count(*) from dono_%1").arg(tabela)),
                 tabela == QLatin1String("whole") ? 2 : 0);
    }

    void aSyntaxErrorAnywhereRunsNothing_data() {
        QTest::addColumn<QString>("broken");
        QTest::newRow("first") << QStringLiteral("creat table falha_x (id integer);");
        QTest::newRow("last") << QStringLiteral("insert into falha values (1,);");
    }
    // Whether the bad statement is first or last, the table from the first statement must not
    // exist, so nothing may run before every statement has been checked.
    void aSyntaxErrorAnywhereRunsNothing() {
        QFETCH(QString, broken);
        const QStringList script{QStringLiteral("create table falha (id integer);"),
                                 QStringLiteral("insert into falha values (1);"), broken};
        QVERIFY(!FuncDB::ExecutaScript(script, base_.embedded()));
        QVERIFY(!tableExists(QStringLiteral("FALHA")));
    }

    // Unlike a syntax error, a duplicate key found at run time keeps the table that was already
    // created but none of the rows.
    void aFailingStatementStopsTheScript() {
        const QStringList script{QStringLiteral("create table parcial (id integer primary key);"),
                                 QStringLiteral("insert into parcial values (1);"),
                                 QStringLiteral("insert into parcial values (1);")};
        QVERIFY(!FuncDB::ExecutaScript(script, base_.embedded()));
        QVERIFY(tableExists(QStringLiteral("PARCIAL")));
        QCOMPARE(count(QStringLiteral("select count(*) from parcial")), 0);
    }

    // The server lives only for this test's scope; overTcp points the settings at its port.
    void overTcpTheScriptProvesItselfWithTheSessionKey() {
        TestServer server;
        QVERIFY(FuncDB::ExecutaScript({QStringLiteral("create table remota (id integer);"),
                                       QStringLiteral("insert into remota values (7);")},
                                      base_.overTcp(server.port())));
        QCOMPARE(count(QStringLiteral("select id from remota")), 7);
    }

    // Only the path is changed, to a file that does not exist; the call must answer false rather
    // than throw.
    void aConnectionFailureAnswersFalse() {
        ConnectionSettings nowhere = base_.embedded();
        nowhere.path = base_.folder() + QStringLiteral("/nao_existe.fdb");
        QVERIFY(!FuncDB::ExecutaScript({QStringLiteral("select 1 from rdb$database;")}, nowhere));
    }

private:
    TestDatabase base_;
};

QTEST_GUILESS_MAIN(TestFuncDB)
#include "tst_FuncDB.moc"
