#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

class ClientTransaction;
class Database;

// A statement prepared once on a connection through the client library and run again in any of its
// transactions (ClientTransaction): on a terminal far from the server every preparation is an exchange,
// and the driver prepared a save's statements anew in each transaction. Kept until the connection is
// opened again or closed, or a definition runs on it.
//
// Values go in the kind of their placeholder, as the driver binds them, except that a Decimal goes
// exactly (a scaled whole number, or its text when it does not fit one). Rows come back as the driver
// reads them, except that NUMERIC and DECIMAL values with decimal places come as exact Decimals.
class KeptStatement {
public:
    ~KeptStatement();
    KeptStatement(const KeptStatement&) = delete;
    KeptStatement& operator=(const KeptStatement&) = delete;

    // The statement kept for this text on the connection (prepared when it first runs).
    static KeptStatement& of(const Database& db, const QString& sql);
    static void forget(const Database& db);

    // Runs in the transaction with these values. A select gives its first row, a statement with
    // RETURNING its row (all null when it changed none), any other nothing.
    std::optional<QVariantList> run(ClientTransaction& transaction, const QVariantList& values);
    // The same in another transaction of the connection, by its handle.
    std::optional<QVariantList> run(unsigned int transaction, const QVariantList& values);
    // A select of at most one row (by its key) in one exchange with the server; nothing when there is
    // none, and an error when there are more.
    std::optional<QVariantList> single(ClientTransaction& transaction, const QVariantList& values);
    // The same in another transaction of the connection, by its handle.
    std::optional<QVariantList> single(unsigned int transaction, const QVariantList& values);

    // A column of a select as the server describes it: its client library type, subtype (a text's
    // character set), scale and length in bytes, and whether it may be null.
    struct Column {
        QString name;
        int type = 0;
        int subtype = 0;
        int scale = 0;
        int length = 0;
        bool nullable = true;
    };
    // The columns, as described when the statement was prepared (now, in the transaction, when it has not
    // been): no exchange with the server beyond the preparation.
    QList<Column> columns(unsigned int transaction);

private:
    KeptStatement(unsigned int attachment, QString sql);
    void prepare(unsigned int transaction);
    // Binds the values; the statement is prepared first when it has not been.
    void bind(unsigned int transaction, const QVariantList& values);
    QVariantList row(unsigned int transaction);

    struct Descriptors;
    unsigned int attachment_;
    QString sql_;
    unsigned int handle_ = 0;
    int type_ = 0;
    std::unique_ptr<Descriptors> descriptors_;
};
