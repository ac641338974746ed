/*
 * Runs a Firebird transaction through the client API by its own handle and registers it in a
 * process-wide map keyed by Database, so current() finds it and a later instance on the same
 * connection shares its handle. Only the outermost instance ends the transaction: commit() or its
 * destructor's rollback() clears the handle, removes the map entry and reports the end to
 * RollbackUndo. Statements go through KeptStatement with this object.
 */
#include "core/data/ClientTransaction.h"

#include "core/base/AppError.h"
#include "core/data/Database.h"
#include "core/data/KeptStatement.h"
#include "core/data/RollbackUndo.h"
#include "core/data/StatusFirebird.h"

#include <QHash>
#include <QMutex>

#include <ibase.h>

namespace {

// The class name every AppError raised here carries.
const QString errorClass = QStringLiteral("EDatabaseError");

// Guards underWay, which holds at most one transaction per Database.
QMutex guard;
QHash<const Database*, ClientTransaction*> underWay;

[[noreturn]] void raise(const ISC_STATUS* status) {
    throw AppError(StatusFirebird::texto(status, QLatin1Char(' ')), errorClass);
}

} // namespace

// outer_ is read before anything else; when set, this instance only borrows the handle, is never
// registered, and its commit and destructor do nothing.
ClientTransaction::ClientTransaction(Database& db, int lockTimeout) : db_(db), outer_(current(db)) {
    if (outer_ != nullptr) {
        handle_ = outer_->handle_;
        return;
    }
    // The driver's transaction may hold the very rows this one would wait for.
    if (db.inTransaction())
        throw AppError(QStringLiteral("A gravação não pode começar dentro de outra transação."), errorClass);
    isc_db_handle database = db.attachment();
    isc_tr_handle transaction = 0;
    ISC_STATUS_ARRAY status{};
    // The driver's own kind of transaction: a snapshot that waits for rows others hold, for a time when
    // one is given.
    const QByteArray tpb = parameters(QByteArray(1, char(isc_tpb_concurrency)), lockTimeout);
    // With lockTimeout 0 no parameter block is passed (length 0, null pointer), so the client
    // library's default transaction parameters apply.
    if (isc_start_transaction(status, &transaction, 1, &database,
                              static_cast<unsigned short>(lockTimeout > 0 ? tpb.size() : 0),
                              lockTimeout > 0 ? tpb.constData() : nullptr))
        raise(status);
    // Registered only once the start succeeded; a failed start throws first and leaves the map
    // untouched.
    handle_ = transaction;
    const QMutexLocker lock(&guard);
    underWay.insert(&db_, this);
}

// Layout: version, write, the isolation bytes, wait, then lock_timeout with a length of 4 and the
// seconds low byte first; lockTimeout 10 ends in 0x0a 0x00 0x00 0x00.
QByteArray ClientTransaction::parameters(const QByteArray& isolation, int lockTimeout) {
    const auto seconds = static_cast<quint32>(lockTimeout);
    QByteArray tpb;
    tpb += char(isc_tpb_version3);
    tpb += char(isc_tpb_write);
    tpb += isolation;
    tpb += char(isc_tpb_wait);
    tpb += char(isc_tpb_lock_timeout);
    tpb += char(4);
    for (int shift = 0; shift < 32; shift += 8)
        tpb += static_cast<char>((seconds >> shift) & 0xff);
    return tpb;
}

// After a commit the handle is 0 and the entry is gone, so this rollback neither calls the engine
// nor reports again.
ClientTransaction::~ClientTransaction() {
    if (outer_ == nullptr)
        rollback();
}

ClientTransaction* ClientTransaction::current(const Database& db) {
    const QMutexLocker lock(&guard);
    return underWay.value(&db, nullptr);
}

void ClientTransaction::commit() {
    // A second commit also returns here, because the first one cleared handle_.
    if (outer_ != nullptr || handle_ == 0)
        return;
    ISC_STATUS_ARRAY status{};
    isc_tr_handle transaction = handle_;
    if (isc_commit_transaction(status, &transaction)) {
        // A refused commit (the commit trigger) leaves the transaction open with its locks.
        rollback();
        raise(status);
    }
    handle_ = 0;
    {
        const QMutexLocker lock(&guard);
        underWay.remove(&db_);
    }
    RollbackUndo::ended(db_, true);
}

void ClientTransaction::rollback() {
    // The rollback's own status is discarded and the handle cleared anyway, so the commit's
    // message is the one raised.
    if (handle_ != 0) {
        ISC_STATUS_ARRAY ignored{};
        isc_tr_handle transaction = handle_;
        isc_rollback_transaction(ignored, &transaction);
        handle_ = 0;
    }
    {
        const QMutexLocker lock(&guard);
        // Only the registered instance removes the entry and reports, so an ended transaction
        // never reports twice.
        if (underWay.value(&db_) != this)
            return;
        underWay.remove(&db_);
    }
    RollbackUndo::ended(db_, false);
}

void ClientTransaction::exec(const QString& sql, const QVariantList& params) {
    KeptStatement::of(db_, sql).run(*this, params);
}

QVariant ClientTransaction::scalar(const QString& sql, const QVariantList& params) {
    const std::optional<QVariantList> row = KeptStatement::of(db_, sql).run(*this, params);
    // No row, or a row without columns, gives a null QVariant.
    return row && !row->isEmpty() ? row->first() : QVariant();
}
