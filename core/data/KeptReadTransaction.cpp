/*
 * Keeps one read-only transaction per Database object in a map keyed by its address, together with
 * the attachment it was started on. transactionOf reuses that transaction while the attachment is
 * unchanged, and otherwise starts a new one. scalar and row run a KeptStatement inside it through
 * reading(). When an AppError escapes a read, the transaction is ended, so the next read starts a
 * fresh one. end removes the entry under the lock and then rolls the transaction back outside it.
 */
#include "core/data/KeptReadTransaction.h"

#include "core/base/AppError.h"
#include "core/data/Database.h"
#include "core/data/KeptStatement.h"
#include "core/data/StatusFirebird.h"

#include <QHash>
#include <QMutex>

#include <ibase.h>

namespace {

// The class name given to every AppError raised in this file.
const QString errorClass = QStringLiteral("EDatabaseError");

// The attachment is stored so that a transaction started before the Database reattached is never
// handed out again.
struct Kept {
    unsigned int attachment = 0;
    unsigned int transaction = 0;
};

// guard covers the map only; starting and rolling back transactions happen with it released.
QMutex guard;
QHash<const Database*, Kept> kept;

unsigned int start(unsigned int attachment) {
    // Asks for a read-only, read-committed transaction that reads the latest committed version of
    // a row and raises at once instead of waiting on a lock.
    static const char readCommitted[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                         isc_tpb_rec_version, isc_tpb_nowait};
    isc_db_handle database = attachment;
    isc_tr_handle transaction = 0;
    ISC_STATUS_ARRAY status{};
    if (isc_start_transaction(status, &transaction, 1, &database, short(sizeof readCommitted), readCommitted))
        throw AppError(StatusFirebird::texto(status, QLatin1Char(' ')), errorClass);
    return transaction;
}

// The connection's transaction, started when it has none on its present attachment.
unsigned int transactionOf(const Database& db) {
    const unsigned int attachment = db.attachment();
    {
        const QMutexLocker lock(&guard);
        const Kept found = kept.value(&db);
        // A missing entry comes back as zeros from value(), so a zero transaction also covers the
        // case where nothing is kept.
        if (found.attachment == attachment && found.transaction != 0)
            return found.transaction;
    }
    // Started with the lock released, since starting a transaction is an exchange with the server.
    const unsigned int transaction = start(attachment);
    const QMutexLocker lock(&guard);
    // insert replaces any entry left from an earlier attachment.
    kept.insert(&db, {attachment, transaction});
    return transaction;
}

} // namespace

namespace {

// Runs a read in the connection's transaction; a read that failed may leave the transaction unusable (a
// lost connection): the next one starts another.
template <class Read> auto reading(const Database& db, Read read) {
    const unsigned int transaction = transactionOf(db);
    try {
        return read(transaction);
    } catch (const AppError&) {
        // Drops and rolls back the kept transaction before rethrowing the same error.
        KeptReadTransaction::end(db);
        throw;
    }
}

} // namespace

QVariant KeptReadTransaction::scalar(const Database& db, const QString& sql, const QVariantList& params) {
    return reading(db, [&](unsigned int transaction) {
        const std::optional<QVariantList> row = KeptStatement::of(db, sql).run(transaction, params);
        return row && !row->isEmpty() ? row->first() : QVariant();
    });
}

std::optional<QVariantList> KeptReadTransaction::row(const Database& db, const QString& sql,
                                                     const QVariantList& params) {
    return reading(
        db, [&](unsigned int transaction) { return KeptStatement::of(db, sql).single(transaction, params); });
}

void KeptReadTransaction::end(const Database& db) {
    Kept ended;
    {
        const QMutexLocker lock(&guard);
        ended = kept.take(&db);
    }
    // Nothing was kept for this connection, so there is nothing to roll back.
    if (ended.transaction == 0)
        return;
    ISC_STATUS_ARRAY ignored{};
    isc_tr_handle transaction = ended.transaction;
    // The status is ignored: the entry is already gone, so a failed rollback leaves nothing for a
    // later call to retry.
    isc_rollback_transaction(ignored, &transaction);
}
