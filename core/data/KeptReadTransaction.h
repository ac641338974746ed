#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

class Database;

// Reads of what is committed, outside any transaction of the program, through statements kept on the
// connection in a read-only read-committed transaction kept open with them: on a terminal far from the
// server such a read is its execution and its fetch, where the driver also starts, prepares and commits.
// The database starts such a transaction already committed, so kept open it holds back no cleanup of
// old row versions, and each read sees what other terminals have committed by then.
class KeptReadTransaction {
public:
    // The first value of the first row of a select (a NUMERIC with decimal places as a Decimal), or
    // null when there is none.
    static QVariant scalar(const Database& db, const QString& sql, const QVariantList& params);
    // The one row of a select by its key (a NUMERIC with decimal places as a Decimal), read in one
    // exchange with the server; nothing when there is none, an error when there are more.
    static std::optional<QVariantList> row(const Database& db, const QString& sql,
                                           const QVariantList& params);
    // Ends the connection's one, before it detaches.
    static void end(const Database& db);
};
