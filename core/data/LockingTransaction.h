#pragma once

#include "core/base/AppError.h"

#include <QVariantList>
#include <functional>

class Database;

// A write transaction for work that terminals contend for (stock postings): READ COMMITTED with record
// versions, waiting for a row another transaction holds (at most lockTimeout seconds), on the attachment
// of a Database but apart from the driver's own transactions. A statement that had to wait for a row of
// another transaction goes on once that one ends, with the row as it was committed: under READ COMMITTED
// the wait ends in no update conflict. Two transactions waiting for each other end in a deadlock, and a
// lock held past the time-out in an error; run() answers a deadlock (or an update conflict, should one
// come) by running the whole work again in a new transaction.
//
// Statements go through the client library with every value bound as text, which the database converts
// to the parameter's type: numbers reach it as written with a decimal point, dates as yyyy-MM-dd, and
// nothing of the value is ever part of the statement. Rolled back unless committed.
class LockingTransaction {
public:
    // The work met another transaction holding or changing the same rows: an update conflict or a
    // deadlock. Running it again in a new transaction can succeed.
    class Conflict : public AppError {
    public:
        using AppError::AppError;
    };

    // How a run() went: attempts made, and the milliseconds spent in attempts that ended in a conflict.
    struct Attempts {
        int count = 0;
        double conflictMs = 0;
    };

    static constexpr int DefaultLockTimeout = 10;
    static constexpr int DefaultAttempts = 200;

    explicit LockingTransaction(Database& db, int lockTimeout = DefaultLockTimeout);
    ~LockingTransaction();
    LockingTransaction(const LockingTransaction&) = delete;
    LockingTransaction& operator=(const LockingTransaction&) = delete;

    // Runs one statement; a database error raises AppError with its message (Conflict for a conflict).
    void exec(const QString& sql, const QVariantList& params = {});
    // Runs a statement that returns rows (a select, a selectable procedure) and gives them all, each value
    // as its text in the form asText() sends (null stays null).
    QList<QVariantList> select(const QString& sql, const QVariantList& params = {});
    void commit();

    // Runs the work in a transaction of its own and commits it; after a conflict it is rolled back and
    // run again from the start, at most `attempts` times in all, then the conflict is raised. Other errors
    // are raised at once. Must not be called inside a transaction of the driver on the same connection:
    // the two would wait for each other.
    static void run(Database& db, const std::function<void(LockingTransaction&)>& work,
                    Attempts* attempts = nullptr, int maxAttempts = DefaultAttempts);

    // The text a value travels as ("2.5", "2024-03-01", a Decimal with all its places); null stays null.
    static QVariant asText(const QVariant& value);

private:
    void rollback();

    unsigned int attachment_;
    unsigned int handle_ = 0;
};
