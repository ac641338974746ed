#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>

class Database;

// A transaction of a connection held by its own handle, for statements kept across transactions
// (KeptStatement): the driver's statements keep the transaction they were prepared in, and the driver
// forgets its handle when the database refuses a commit. It commits by its handle, and a refused commit
// is rolled back and raised with the database's message. Rolled back unless committed.
//
// While it is under way the connection's own statements join it: exec() and scalar() of the Database
// run in it, and what would run apart from it (a driver transaction, a prepared query, rows read
// through the driver) raises AppError instead of waiting for the rows it holds. Inside one that is
// already under way it joins that one, and the outer one decides.
class ClientTransaction {
public:
    // lockTimeout: the seconds a statement waits for a row another transaction holds before it fails
    // ("lock time-out on wait transaction"); 0 waits as long as the other holds it.
    explicit ClientTransaction(Database& db, int lockTimeout = 0);
    ~ClientTransaction();
    ClientTransaction(const ClientTransaction&) = delete;
    ClientTransaction& operator=(const ClientTransaction&) = delete;

    void commit();

    // The parameters of a transaction that writes, with this isolation, waiting at most lockTimeout
    // seconds for a row another transaction holds.
    static QByteArray parameters(const QByteArray& isolation, int lockTimeout);

    // The one under way on the connection, or null.
    static ClientTransaction* current(const Database& db);

    Database& database() const { return db_; }
    unsigned int handle() const { return handle_; }

    // The connection's own statements while this one is under way: a write, or the first value of the
    // first row of a select (a NUMERIC with decimal places as a Decimal).
    void exec(const QString& sql, const QVariantList& params);
    QVariant scalar(const QString& sql, const QVariantList& params);

private:
    void rollback();

    Database& db_;
    ClientTransaction* outer_;
    unsigned int handle_ = 0;
};
