/*
 * Runs write transactions of its own on a Database's attachment through the Firebird client
 * library, apart from the driver's transactions. Each statement gets an input descriptor built by
 * Parameters, where every value travels as nullable UTF8 text, and select() reads its rows through
 * a Columns descriptor that asks for every column as text. A failed call goes to raise(), which
 * turns the status vector into Conflict or AppError. run() builds a new transaction per attempt,
 * retrying only on Conflict, with a growing random pause between attempts.
 */
#include "core/data/LockingTransaction.h"

#include "core/base/Decimal.h"
#include "core/data/ClientTransaction.h"
#include "core/data/Database.h"
#include "core/data/StatusFirebird.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>

#include <ibase.h>

#include <cstring>
#include <vector>

namespace {

const QString errorClass = QStringLiteral("EDatabaseError");
constexpr short utf8CharacterSet = 4;

// The codes of the status vector (its error, then the ones it carries along).
QList<ISC_STATUS> codesOf(const ISC_STATUS* status) {
    QList<ISC_STATUS> codes;
    // Each entry of the status vector is a kind followed by its argument; a C string carries a
    // length and a pointer, so it takes three slots and every other kind takes two. Only
    // isc_arg_gds entries are error codes.
    for (const ISC_STATUS* cursor = status; *cursor != isc_arg_end;) {
        const ISC_STATUS kind = cursor[0];
        if (kind == isc_arg_gds)
            codes << cursor[1];
        cursor += kind == isc_arg_cstring ? 3 : 2;
    }
    return codes;
}

// The message comes from the whole vector. The class is decided by the codes it carries: with
// isc_lock_timeout present it is always a plain AppError, even beside a deadlock code.
[[noreturn]] void raise(const ISC_STATUS* status) {
    const QString message = StatusFirebird::texto(status);
    const QList<ISC_STATUS> codes = codesOf(status);
    // A lock time-out means the other transaction held the row too long: running again would wait as
    // long again, so it is not a conflict to retry.
    if (!codes.contains(isc_lock_timeout) &&
        (codes.contains(isc_update_conflict) || codes.contains(isc_deadlock) ||
         codes.contains(isc_lock_conflict)))
        throw LockingTransaction::Conflict(message, errorClass);
    throw AppError(message, errorClass);
}

// The values of one statement as its input descriptor: each a nullable text in UTF8.
class Parameters {
public:
    // The descriptor area is sized for at least one variable, so that no parameters still gives a
    // valid header. Each text is stored as a two-byte length followed by its UTF-8 bytes, the
    // layout SQL_VARYING expects. SQL_VARYING + 1 marks the variable as nullable: its indicator is
    // -1 for a null value, 0 otherwise. texts_ is reserved first so that the buffers the
    // descriptor points into are not moved by later pushes.
    explicit Parameters(const QVariantList& values)
        : area_(XSQLDA_LENGTH(qMax(1, int(values.size())))), indicators_(values.size()) {
        sqlda()->version = SQLDA_VERSION1;
        sqlda()->sqln = sqlda()->sqld = static_cast<ISC_SHORT>(values.size());
        texts_.reserve(values.size());
        for (int i = 0; i < values.size(); ++i) {
            const QVariant text = LockingTransaction::asText(values.at(i));
            QByteArray bytes = text.toString().toUtf8();
            const auto length = static_cast<quint16>(bytes.size());
            bytes.prepend(QByteArray(reinterpret_cast<const char*>(&length), sizeof length));
            texts_.push_back(bytes);
            indicators_[std::size_t(i)] = text.isNull() ? -1 : 0;
            XSQLVAR& var = sqlda()->sqlvar[i];
            var.sqltype = SQL_VARYING + 1;
            var.sqlsubtype = utf8CharacterSet;
            var.sqlscale = 0;
            var.sqllen = static_cast<ISC_SHORT>(length);
            var.sqldata = texts_.back().data();
            var.sqlind = &indicators_[std::size_t(i)];
        }
    }
    XSQLDA* sqlda() { return reinterpret_cast<XSQLDA*>(area_.data()); }

private:
    std::vector<char> area_;
    std::vector<ISC_SHORT> indicators_;
    std::vector<QByteArray> texts_;
};

// The columns of a statement's rows, each asked for as text in UTF8, which the database converts to.
class Columns {
public:
    // Sixteen variables are enough for most statements. A wider one is described again after
    // prepare, once its real count is known.
    Columns() { resize(16); }
    XSQLDA* sqlda() { return reinterpret_cast<XSQLDA*>(area_.data()); }
    void resize(int count) {
        area_.assign(XSQLDA_LENGTH(count), 0);
        sqlda()->version = SQLDA_VERSION1;
        sqlda()->sqln = static_cast<ISC_SHORT>(count);
    }
    // Runs after prepare or describe has filled in sqld and the column types. It replaces each
    // column's description with a nullable UTF8 VARYING so that the database converts every value.
    // A text column keeps its declared length, or 64 if that is larger. Each buffer has two extra
    // bytes for the length prefix.
    void asText() {
        const int count = sqlda()->sqld;
        data_.assign(std::size_t(count), {});
        indicators_.assign(std::size_t(count), 0);
        for (int i = 0; i < count; ++i) {
            XSQLVAR& var = sqlda()->sqlvar[i];
            const int type = var.sqltype & ~1;
            if (type == SQL_BLOB || type == SQL_ARRAY)
                throw AppError(QStringLiteral("A consulta devolve um campo que não se lê como texto."),
                               errorClass);
            // Numbers and dates take at most a few dozen characters.
            const bool text = type == SQL_TEXT || type == SQL_VARYING;
            const auto length = static_cast<ISC_SHORT>(text ? qMax<int>(var.sqllen, 64) : 64);
            data_[std::size_t(i)].assign(std::size_t(length) + 2, 0);
            var.sqltype = SQL_VARYING + 1;
            var.sqlsubtype = utf8CharacterSet;
            var.sqlscale = 0;
            var.sqllen = length;
            var.sqldata = data_[std::size_t(i)].data();
            var.sqlind = &indicators_[std::size_t(i)];
        }
    }
    // Called after each successful fetch: a negative indicator gives a null QString, otherwise the
    // two-byte length says how many UTF-8 bytes follow the prefix.
    QVariantList row() const {
        QVariantList values;
        for (std::size_t i = 0; i < data_.size(); ++i) {
            if (indicators_[i] < 0) {
                values.append(QVariant(QMetaType::fromType<QString>()));
                continue;
            }
            quint16 length = 0;
            memcpy(&length, data_[i].data(), sizeof length);
            values.append(QString::fromUtf8(data_[i].data() + sizeof length, length));
        }
        return values;
    }

private:
    std::vector<char> area_;
    std::vector<std::vector<char>> data_;
    std::vector<ISC_SHORT> indicators_;
};

} // namespace

// Refused inside the driver's transaction or a ClientTransaction on the same Database, before
// anything is started. The parameter block asks for READ COMMITTED with record versions and is
// completed by ClientTransaction::parameters with the lock time-out. The handles are copied into
// locals because the client calls take them by pointer.
LockingTransaction::LockingTransaction(Database& db, int lockTimeout) : attachment_(db.attachment()) {
    // The driver's open transaction, or a save's held by its handle, may hold the very rows this one
    // would wait for.
    if (db.inTransaction() || ClientTransaction::current(db) != nullptr)
        throw AppError(QStringLiteral("A transação de estoque não pode começar dentro de outra transação."),
                       errorClass);
    const QByteArray tpb = ClientTransaction::parameters(
        QByteArray().append(char(isc_tpb_read_committed)).append(char(isc_tpb_rec_version)), lockTimeout);
    ISC_STATUS_ARRAY status{};
    isc_db_handle attachment = attachment_;
    isc_tr_handle transaction = 0;
    if (isc_start_transaction(status, &transaction, 1, &attachment, static_cast<unsigned short>(tpb.size()),
                              tpb.constData()))
        raise(status);
    handle_ = transaction;
}

LockingTransaction::~LockingTransaction() {
    rollback();
}

// Errors of the rollback are ignored. Zeroing the handle makes later rollback() and commit() calls
// do nothing, so the destructor only rolls back a transaction that was neither committed nor
// already rolled back.
void LockingTransaction::rollback() {
    if (handle_ == 0)
        return;
    ISC_STATUS_ARRAY status{};
    isc_tr_handle transaction = handle_;
    isc_rollback_transaction(status, &transaction);
    handle_ = 0;
}

// isc_dsql_exec_immed2 prepares and runs the statement in one call. No output descriptor is
// passed, so any row the statement returns is not read.
void LockingTransaction::exec(const QString& sql, const QVariantList& params) {
    if (handle_ == 0)
        throw AppError(QStringLiteral("A transação já foi encerrada."), errorClass);
    Parameters values(params);
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle attachment = attachment_;
    isc_tr_handle transaction = handle_;
    if (isc_dsql_exec_immed2(status, &attachment, &transaction, static_cast<unsigned short>(text.size()),
                             text.constData(), SQL_DIALECT_V6, params.isEmpty() ? nullptr : values.sqlda(),
                             nullptr))
        raise(status);
}

// The scope guard drops the statement on every way out, including a raise() from prepare, execute
// or fetch.
QList<QVariantList> LockingTransaction::select(const QString& sql, const QVariantList& params) {
    if (handle_ == 0)
        throw AppError(QStringLiteral("A transação já foi encerrada."), errorClass);
    Parameters values(params);
    Columns columns;
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle attachment = attachment_;
    isc_tr_handle transaction = handle_;
    isc_stmt_handle statement = 0;
    if (isc_dsql_allocate_statement(status, &attachment, &statement))
        raise(status);
    const auto release = qScopeGuard([&statement] {
        ISC_STATUS_ARRAY ignored{};
        isc_dsql_free_statement(ignored, &statement, DSQL_drop);
    });
    if (isc_dsql_prepare(status, &transaction, &statement, 0, text.constData(), SQL_DIALECT_V6,
                         columns.sqlda()))
        raise(status);
    // Prepare reports the real column count in sqld even when it exceeds sqln. For example, a
    // 20-column select gives sqld 20 against sqln 16: the area is resized to 20 and described
    // again before the columns are rewritten as text.
    if (columns.sqlda()->sqld > columns.sqlda()->sqln) {
        columns.resize(columns.sqlda()->sqld);
        if (isc_dsql_describe(status, &statement, SQLDA_VERSION1, columns.sqlda()))
            raise(status);
    }
    columns.asText();
    if (isc_dsql_execute(status, &transaction, &statement, SQLDA_VERSION1,
                         params.isEmpty() ? nullptr : values.sqlda()))
        raise(status);
    QList<QVariantList> rows;
    for (;;) {
        // 100 is the end of the rows. Any other non-zero result is an error.
        const ISC_STATUS fetched = isc_dsql_fetch(status, &statement, SQLDA_VERSION1, columns.sqlda());
        if (fetched == 100)
            return rows;
        if (fetched != 0)
            raise(status);
        rows.append(columns.row());
    }
}

void LockingTransaction::commit() {
    if (handle_ == 0)
        return;
    ISC_STATUS_ARRAY status{};
    isc_tr_handle transaction = handle_;
    // A refused commit leaves the transaction open, so it is rolled back before the error is
    // raised. This clears the handle either way.
    if (isc_commit_transaction(status, &transaction)) {
        rollback();
        raise(status);
    }
    handle_ = 0;
}

// Each attempt builds its own transaction, so a conflict's work is rolled back by the destructor
// before the next attempt. Any exception other than Conflict leaves the loop at once. With
// maxAttempts 1 or less, the first conflict is raised.
void LockingTransaction::run(Database& db, const std::function<void(LockingTransaction&)>& work,
                             Attempts* attempts, int maxAttempts) {
    Attempts own;
    Attempts& counted = attempts != nullptr ? *attempts : own;
    for (int attempt = 1;; ++attempt) {
        QElapsedTimer clock;
        clock.start();
        ++counted.count;
        try {
            LockingTransaction transaction(db);
            work(transaction);
            transaction.commit();
            return;
        } catch (const Conflict&) {
            if (attempt >= maxAttempts)
                throw;
            // A short random pause, longer after each failure, so that terminals woken by one commit
            // do not meet again at once.
            QThread::usleep(QRandomGenerator::global()->bounded(100u * unsigned(qMin(attempt, 20))));
            counted.conflictMs += double(clock.nsecsElapsed()) / 1e6;
        }
    }
}

// Null keeps its null state as a null QString, which Parameters sends with indicator -1. Types not
// listed fall to QVariant::toString().
QVariant LockingTransaction::asText(const QVariant& value) {
    if (value.isNull())
        return QVariant(QMetaType::fromType<QString>());
    // Money and quantities with all their places, as the database reads them.
    if (Decimal::holds(value))
        return value.value<Decimal>().toText();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest text that reads back as the same double: the number the value was written as.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::Bool:
        // Booleans go as the words True and False, the form the database converts from text.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}
