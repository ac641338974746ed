/*
 * Tests LimiteConsulta, a time limit on a Database that lasts while the object is in scope. init
 * creates a fresh embedded database and connection for each test, and cleanup releases them in the
 * reverse order. One test runs an endless-looking block under a 300 ms limit and expects an
 * AppError, the esgotado flag, a prompt return and a connection that still answers. The other runs
 * a quick statement under a 10 s limit and expects the flag to stay clear.
 */
#include "core/base/AppError.h"
#include "core/data/Database.h"
#include "core/data/LimiteConsulta.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QtTest>

// A statement that runs past its limit is cancelled and fails, and the attachment goes on; one that ends
// in time is left alone.
class TestLimiteConsulta : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        base_ = std::make_unique<TestDatabase>();
        db_ = std::make_unique<Database>(QStringLiteral("limite"));
        db_->open(base_->embedded());
    }
    void cleanup() {
        // The connection is closed before the database it uses is removed.
        db_.reset();
        base_.reset();
    }

    void aStatementPastTheLimitIsCancelled() {
        QElapsedTimer relogio;
        relogio.start();
        {
            // The limit is bound to this scope; the inner braces end it before the follow-up query
            // runs.
            LimiteConsulta limite(*db_, std::chrono::milliseconds(300));
            QVERIFY_THROWS_EXCEPTION(
                AppError, db_->exec(QStringLiteral("execute block as declare i bigint = 0; begin while (i < "
                                                   "10000000000) do i = i + 1; end")));
            QVERIFY(limite.esgotado());
        }
        // 30 s is a loose bound far above the 300 ms limit, so only a statement that was never
        // cancelled fails it.
        QVERIFY2(relogio.elapsed() < 30000, qPrintable(QString::number(relogio.elapsed())));
        // The same connection must still run statements after the cancellation.
        QCOMPARE(db_->scalar(QStringLiteral("select 1 from rdb$database")).toInt(), 1);
    }

    void aStatementInTimeIsLeftAlone() {
        LimiteConsulta limite(*db_, std::chrono::milliseconds(10000));
        QCOMPARE(db_->scalar(QStringLiteral("select 1 from rdb$database")).toInt(), 1);
        QVERIFY(!limite.esgotado());
    }

private:
    std::unique_ptr<TestDatabase> base_;
    std::unique_ptr<Database> db_;
};

QTEST_MAIN(TestLimiteConsulta)
#include "tst_LimiteConsulta.moc"
