#pragma once

#include "core/data/ConnectionSettings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

class AppError;

// The program's one database connection. Statements take their values as bound parameters; a failure
// raises AppError with the database's message. Without an explicit transaction each statement commits
// on its own.
class Database {
public:
    explicit Database(QString connectionName = QStringLiteral("vorn"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The program's own connection (the data module's), for the windows and checks that share it;
    // principal() throws when the program has none.
    static Database& principal();
    static bool temPrincipal();
    static void setPrincipal(Database* database);

    // Points the client library at our engine root (FIREBIRD) before the first connection.
    static void prepareEngine(const QString& programFolder);

    void open(const ConnectionSettings& settings);
    void close();
    bool isOpen() const;
    // Changes with every open and every start and end of a transaction: a statement prepared under
    // another one holds a dead transaction handle (the driver keeps the one it was prepared in).
    int generation() const { return generation_; }
    const ConnectionSettings& settings() const { return settings_; }
    QSqlDatabase handle() const;

    // Stores the session key in the attachment, so that the commit trigger lets its commits pass.
    void setSessionKey(const QString& key);

    // A prepared statement; a grid's model needs one that can move backwards (forwardOnly false).
    QSqlQuery prepare(const QString& sql, bool forwardOnly = true) const;
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});
    // The first column of the first row (also of INSERT ... RETURNING), or null.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }

    // Compiles a statement without running it, as the database reads it (no placeholders of ours).
    enum class CompileError { None, Syntax, Other };
    CompileError compileError(const QString& sql) const;

    // Whether the error is the database refusing a second row with the key of this unique constraint
    // or unique index.
    static bool isUniqueViolation(const AppError& error, const QString& constraint);

    // Raises the driver's error as AppError with the database's own message.
    [[noreturn]] static void raise(const QSqlError& error);

    // Runs a prepared statement again with new values; the caller decides on the transaction.
    static void run(QSqlQuery& query, const QVariantList& params);

private:
    QSqlQuery run(const QString& sql, const QVariantList& params) const;
    static bool isRead(const QString& sql);

    QString connectionName_;
    ConnectionSettings settings_;
    bool inTransaction_ = false;
    int generation_ = 0;
};
