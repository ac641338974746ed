/*
 * Caches prepared client-library statements per Database and SQL text, in a mutex-guarded map of
 * shared pointers. of() makes a new statement when none is cached or the cached one belongs to an
 * earlier attachment. A statement is prepared on its first bind: prepare() sizes the output and
 * input descriptors (Area) and keeps a copy of each placeholder's description. Each run binds the
 * values through Binder, which rewrites a placeholder to the kind of the value sent. Fetched
 * columns become QVariants through valueOf, which reads blobs in the same transaction. run opens a
 * cursor and fetches once, while single does both in one execute2 call.
 */
#include "core/data/KeptStatement.h"

#include "core/base/AppError.h"
#include "core/base/Decimal.h"
#include "core/data/ClientTransaction.h"
#include "core/data/Database.h"
#include "core/data/StatusFirebird.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>

#include <ibase.h>

#include <cstring>
#include <vector>

namespace {

const QString errorClass = QStringLiteral("EDatabaseError");
// The database counts days from 17 November 1858, Julian day 2400001, and time in 1/10000 s.
constexpr qint64 dayZero = 2400001;
// Converts between milliseconds and database time ticks: 12:00:00.000 is 43,200,000 ms, which is
// 432,000,000 ticks.
constexpr int ticksPerMillisecond = 10;
// Sets the read buffer and the write chunk size; it fits the unsigned short length that the
// segment calls take.
constexpr int blobSegment = 32768;
// The longest text value the database takes, in bytes.
constexpr qsizetype longestText = 32765;
// The character set of text values: UTF-8, as bytesOf() encodes them.
constexpr short utf8 = 4;

// Turns a failed call's status vector into an AppError carrying the database's message.
[[noreturn]] void raise(const ISC_STATUS* status) {
    throw AppError(StatusFirebird::texto(status, QLatin1Char(' ')), errorClass);
}

// A descriptor of a statement's values or columns, with room for each.
class Area {
public:
    // XSQLDA_LENGTH(n) covers the header plus n variables. The minimum of one keeps sqlda()
    // pointing at a valid header even for zero. Refilling with zeros drops earlier descriptions
    // and every pointer into data_.
    void resize(int count) {
        bytes_.assign(XSQLDA_LENGTH(qMax(1, count)), 0);
        sqlda()->version = SQLDA_VERSION1;
        sqlda()->sqln = static_cast<ISC_SHORT>(qMax(1, count));
    }
    XSQLDA* sqlda() { return reinterpret_cast<XSQLDA*>(bytes_.data()); }
    // Null when there is nothing to describe: the client library takes no empty descriptor.
    XSQLDA* orNull() { return count() > 0 ? sqlda() : nullptr; }
    int count() { return sqlda()->sqld; }
    // sqld is how many items the library described, and sqln is the room given. When it does not
    // fit, the caller resizes to count() and describes again.
    bool fits() { return sqlda()->sqld <= sqlda()->sqln; }
    XSQLVAR& at(int i) { return sqlda()->sqlvar[i]; }
    // Room for every column as described; values bound later get room of their own size.
    void makeRoom() {
        data_.assign(std::size_t(count()), {});
        nulls_.assign(std::size_t(count()), 0);
        for (int i = 0; i < count(); ++i) {
            XSQLVAR& var = at(i);
            std::vector<char>& room = data_[std::size_t(i)];
            // Makes room of sqllen bytes, plus a two-byte length prefix for VARYING: a VARYING
            // with sqllen 40 gets 42 bytes.
            room.assign(std::size_t(var.sqllen) + ((var.sqltype & ~1) == SQL_VARYING ? sizeof(short) : 0), 0);
            var.sqldata = room.data();
            // The library writes the null indicator here, below zero for a null column.
            var.sqlind = &nulls_[std::size_t(i)];
        }
    }
    std::vector<char>& room(int i) { return data_[std::size_t(i)]; }
    ISC_SHORT& null(int i) { return nulls_[std::size_t(i)]; }

private:
    // bytes_ holds the XSQLDA itself. data_ and nulls_ own the storage that sqldata and sqlind
    // point into, so anything that reallocates them must reassign those pointers.
    std::vector<char> bytes_;
    std::vector<std::vector<char>> data_;
    std::vector<ISC_SHORT> nulls_;
};

// The units of a Decimal at its own scale, when they fit a BIGINT.
std::optional<qint64> unitsOf(const Decimal& value) {
    bool fits = false;
    // Removes the point from the text, e.g. "12.34" at scale 2 gives 1234. toLongLong fails
    // outside the qint64 range, which yields nullopt.
    const qint64 units = value.toText().remove(QLatin1Char('.')).toLongLong(&fits);
    return fits ? std::optional<qint64>(units) : std::nullopt;
}

QByteArray readBlob(isc_db_handle database, isc_tr_handle transaction, ISC_QUAD id) {
    ISC_STATUS_ARRAY status{};
    isc_blob_handle blob = 0;
    if (isc_open_blob2(status, &database, &transaction, &blob, &id, 0, nullptr))
        raise(status);
    QByteArray bytes;
    std::vector<char> segment(blobSegment);
    for (;;) {
        unsigned short length = 0;
        // isc_get_segment returns 0 for a whole segment and isc_segment for a partial one, and
        // both carry data. Any other result ends the loop.
        const ISC_STATUS read = isc_get_segment(status, &blob, &length,
                                                static_cast<unsigned short>(segment.size()), segment.data());
        if (read != 0 && read != isc_segment)
            break;
        bytes.append(segment.data(), length);
    }
    ISC_STATUS_ARRAY ignored{};
    // Reaching the end of the blob is the only successful way out. It is read from status before
    // closing, and the close uses its own vector so that status stays intact for raise.
    const bool ended = status[1] == isc_segstr_eof;
    isc_close_blob(ignored, &blob);
    if (!ended)
        raise(status);
    return bytes;
}

ISC_QUAD writeBlob(isc_db_handle database, isc_tr_handle transaction, const QByteArray& bytes) {
    ISC_STATUS_ARRAY status{};
    isc_blob_handle blob = 0;
    ISC_QUAD id{};
    if (isc_create_blob2(status, &database, &transaction, &blob, &id, 0, nullptr))
        raise(status);
    for (qsizetype at = 0; at < bytes.size(); at += blobSegment) {
        // A chunk is at most one segment: 70,000 bytes go as 32,768, 32,768 and 2,464.
        const auto length = static_cast<unsigned short>(qMin<qsizetype>(blobSegment, bytes.size() - at));
        if (isc_put_segment(status, &blob, length, bytes.constData() + at)) {
            ISC_STATUS_ARRAY ignored{};
            // Discards the partly written blob before raising.
            isc_cancel_blob(ignored, &blob);
            raise(status);
        }
    }
    if (isc_close_blob(status, &blob))
        raise(status);
    return id;
}

// One value placed in its placeholder, in the kind the placeholder was described with.
class Binder {
public:
    Binder(XSQLVAR& var, std::vector<char>& room, isc_db_handle database, isc_tr_handle transaction)
        : var_(var), room_(room), database_(database), transaction_(transaction) {}

    void bind(const XSQLVAR& described, const QVariant& value) {
        // Copies the subtype first; the integer cases below clear it, because number() sends a
        // plain INT64 with a scale of its own.
        var_.sqlsubtype = described.sqlsubtype;
        const int type = described.sqltype & ~1;
        switch (type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            var_.sqlsubtype = 0;
            return number(value);
        case SQL_FLOAT:
        case SQL_DOUBLE: {
            const double number =
                Decimal::holds(value) ? value.value<Decimal>().toDouble() : value.toDouble();
            return put(SQL_DOUBLE, &number, sizeof number);
        }
        case SQL_TIMESTAMP: {
            const QDateTime moment = value.toDateTime();
            const ISC_TIMESTAMP stamp{dateOf(moment.date()), timeOf(moment.time())};
            return put(SQL_TIMESTAMP, &stamp, sizeof stamp);
        }
        case SQL_TYPE_DATE: {
            const ISC_DATE date = dateOf(value.toDate());
            return put(SQL_TYPE_DATE, &date, sizeof date);
        }
        case SQL_TYPE_TIME: {
            const ISC_TIME time = timeOf(value.toTime());
            return put(SQL_TYPE_TIME, &time, sizeof time);
        }
        case SQL_BOOLEAN: {
            const FB_BOOLEAN flag = value.toBool() ? FB_TRUE : FB_FALSE;
            return put(SQL_BOOLEAN, &flag, sizeof flag);
        }
        case SQL_BLOB: {
            const QByteArray bytes = bytesOf(value);
            // Text short enough to travel as a value goes with the statement, and the database writes
            // the blob, in the column's character set as it does with a blob written apart: two
            // exchanges fewer (create and close) on a terminal far from the server.
            if (described.sqlsubtype == isc_blob_text && value.typeId() == QMetaType::QString &&
                bytes.size() <= longestText) {
                // Marks the bytes as UTF-8 text. A QString longer than longestText bytes, and any
                // QByteArray, go through writeBlob instead.
                var_.sqlsubtype = utf8;
                return text(bytes);
            }
            const ISC_QUAD id = writeBlob(database_, transaction_, bytes);
            return put(SQL_BLOB, &id, sizeof id);
        }
        case SQL_TEXT:
        case SQL_VARYING:
            // In the placeholder's character set: the attachment's, or OCTETS for bytes.
            return text(bytesOf(value));
        default:
            // An unsupported placeholder raises before the statement is executed.
            throw AppError(QStringLiteral("Tipo de parâmetro não suportado."), errorClass);
        }
    }

private:
    // The database's day zero maps to 0: 17 November 1858 is Julian day 2400001, which gives 0.
    static ISC_DATE dateOf(const QDate& date) { return static_cast<ISC_DATE>(date.toJulianDay() - dayZero); }
    static ISC_TIME timeOf(const QTime& time) {
        return static_cast<ISC_TIME>(time.msecsSinceStartOfDay()) * ticksPerMillisecond;
    }
    // A QByteArray is sent as raw bytes, a Decimal through its text, and anything else as its
    // string in UTF-8.
    static QByteArray bytesOf(const QVariant& value) {
        if (value.typeId() == QMetaType::QByteArray)
            return value.toByteArray();
        if (Decimal::holds(value))
            return value.value<Decimal>().toText().toUtf8();
        return value.toString().toUtf8();
    }

    // Exact: a scaled whole number that the database brings to the column's places, rounding half away
    // from zero; its text when it does not fit one.
    void number(const QVariant& value) {
        const std::optional<Decimal> exact = Decimal::fromVariant(value);
        // When no Decimal comes from the value, its text is sent and the database converts it.
        if (!exact)
            return text(bytesOf(value));
        const std::optional<qint64> units = unitsOf(*exact);
        if (!units)
            return text(exact->toText().toUtf8());
        // Decimal 12.34 at scale 2 is sent as INT64 1234 with sqlscale -2, and the database brings
        // it to the column's places.
        put(SQL_INT64, &*units, sizeof *units, -exact->scale());
    }
    void text(const QByteArray& bytes) {
        const auto length = static_cast<short>(bytes.size());
        // The VARYING layout is a two-byte length followed by the bytes. sqllen is the actual
        // length, so the placeholder's declared length does not apply.
        room_.resize(sizeof length + std::size_t(bytes.size()));
        std::memcpy(room_.data(), &length, sizeof length);
        std::memcpy(room_.data() + sizeof length, bytes.constData(), std::size_t(bytes.size()));
        // The +1 marks the value as nullable, so the library reads the indicator that bind() set
        // to 0.
        var_.sqltype = SQL_VARYING + 1;
        var_.sqlscale = 0;
        var_.sqllen = length;
        var_.sqldata = room_.data();
    }
    void put(short type, const void* data, std::size_t size, int scale = 0) {
        room_.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
        // Same nullable bit as in text(), with the indicator set to 0 by bind().
        var_.sqltype = static_cast<short>(type + 1);
        var_.sqlscale = static_cast<short>(scale);
        var_.sqllen = static_cast<short>(size);
        var_.sqldata = room_.data();
    }

    XSQLVAR& var_;
    std::vector<char>& room_;
    isc_db_handle database_;
    isc_tr_handle transaction_;
};

template <class T> T read(const XSQLVAR& var) {
    T value;
    // memcpy reads the value without assuming that sqldata is aligned for T.
    std::memcpy(&value, var.sqldata, sizeof value);
    return value;
}

// A whole number, or an exact Decimal when the column has decimal places.
QVariant scaled(qint64 units, const XSQLVAR& var, QVariant whole) {
    // Units 1234 with sqlscale -2 become Decimal 12.34; a scale of zero keeps the whole-number
    // variant.
    return var.sqlscale < 0 ? Decimal(units, -var.sqlscale).toVariant() : whole;
}

// Gives the type of a null QVariant, so a null column still carries the kind its values would
// have.
QMetaType kindOf(const XSQLVAR& var) {
    switch (var.sqltype & ~1) {
    case SQL_SHORT:
    case SQL_LONG:
        return var.sqlscale < 0 ? QMetaType::fromType<Decimal>() : QMetaType::fromType<int>();
    case SQL_INT64:
        return var.sqlscale < 0 ? QMetaType::fromType<Decimal>() : QMetaType::fromType<qlonglong>();
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return QMetaType::fromType<double>();
    case SQL_TIMESTAMP:
        return QMetaType::fromType<QDateTime>();
    case SQL_TYPE_DATE:
        return QMetaType::fromType<QDate>();
    case SQL_TYPE_TIME:
        return QMetaType::fromType<QTime>();
    case SQL_BOOLEAN:
        return QMetaType::fromType<bool>();
    case SQL_BLOB:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

QVariant valueOf(const XSQLVAR& var, isc_db_handle database, isc_tr_handle transaction) {
    // The indicator is only consulted when the low bit marks the column as nullable.
    if ((var.sqltype & 1) && *var.sqlind < 0)
        return QVariant(kindOf(var));
    switch (var.sqltype & ~1) {
    case SQL_TEXT:
        return QString::fromUtf8(var.sqldata, var.sqllen);
    case SQL_VARYING:
        // The first two bytes hold the length of the text that follows.
        return QString::fromUtf8(var.sqldata + sizeof(short), read<short>(var));
    case SQL_SHORT:
        return scaled(read<short>(var), var, int(read<short>(var)));
    case SQL_LONG:
        return scaled(read<ISC_LONG>(var), var, int(read<ISC_LONG>(var)));
    case SQL_INT64:
        return scaled(read<ISC_INT64>(var), var, qlonglong(read<ISC_INT64>(var)));
    case SQL_FLOAT:
        return double(read<float>(var));
    case SQL_DOUBLE:
        return read<double>(var);
    case SQL_TIMESTAMP: {
        const auto stamp = read<ISC_TIMESTAMP>(var);
        // The date counts days from dayZero, and the time ticks are divided by 10 to get
        // milliseconds.
        return QDateTime(QDate::fromJulianDay(stamp.timestamp_date + dayZero),
                         QTime::fromMSecsSinceStartOfDay(int(stamp.timestamp_time / ticksPerMillisecond)));
    }
    case SQL_TYPE_DATE:
        return QDate::fromJulianDay(read<ISC_DATE>(var) + dayZero);
    case SQL_TYPE_TIME:
        return QTime::fromMSecsSinceStartOfDay(int(read<ISC_TIME>(var) / ticksPerMillisecond));
    case SQL_BOOLEAN:
        // Any value other than FB_FALSE reads as true.
        return read<FB_BOOLEAN>(var) != FB_FALSE;
    case SQL_BLOB:
        // A BLOB column always yields bytes, read in the same transaction as the row.
        return readBlob(database, transaction, read<ISC_QUAD>(var));
    default:
        throw AppError(QStringLiteral("Tipo de coluna não suportado."), errorClass);
    }
}

int statementType(isc_stmt_handle statement) {
    // The reply is the item code, a two-byte length, and then the value, both numbers decoded with
    // isc_vax_integer.
    const char item = isc_info_sql_stmt_type;
    char buffer[16] = {};
    ISC_STATUS_ARRAY status{};
    if (isc_dsql_sql_info(status, &statement, 1, &item, sizeof buffer, buffer))
        raise(status);
    if (buffer[0] != isc_info_sql_stmt_type)
        return 0;
    const auto length = static_cast<short>(isc_vax_integer(buffer + 1, 2));
    return int(isc_vax_integer(buffer + 3, length));
}

// Statements that carry their values in the text would grow the cache without end.
constexpr int mostKept = 1000;

// guard is released before a statement found in the map is prepared or run.
QMutex guard;
// When an entry leaves the map, its statement is destroyed and its server handle is dropped.
QHash<const Database*, QHash<QString, std::shared_ptr<KeptStatement>>> kept;

} // namespace

struct KeptStatement::Descriptors {
    Area input;
    Area output;
    // The placeholders as described: binding a value rewrites its descriptor.
    std::vector<XSQLVAR> placeholders;
};

// Prepares nothing; preparing waits for the first bind, so that it happens in a transaction.
KeptStatement::KeptStatement(unsigned int attachment, QString sql)
    : attachment_(attachment), sql_(std::move(sql)) {
}

KeptStatement::~KeptStatement() {
    // A zero handle means the statement was never prepared, so there is nothing to free.
    if (handle_ == 0)
        return;
    ISC_STATUS_ARRAY ignored{};
    isc_stmt_handle statement = handle_;
    isc_dsql_free_statement(ignored, &statement, DSQL_drop);
}

KeptStatement& KeptStatement::of(const Database& db, const QString& sql) {
    const unsigned int attachment = db.attachment();
    const QMutexLocker lock(&guard);
    auto& statements = kept[&db];
    auto found = statements.find(sql);
    // A statement from an earlier attachment is replaced, and the old one's destructor frees its
    // handle.
    if (found == statements.end() || (*found)->attachment_ != attachment) {
        if (statements.size() >= mostKept)
            statements.clear();
        found = statements.insert(sql, std::shared_ptr<KeptStatement>(new KeptStatement(attachment, sql)));
    }
    return **found;
}

void KeptStatement::forget(const Database& db) {
    // Freed outside the lock: freeing a statement may wait for the server.
    QHash<QString, std::shared_ptr<KeptStatement>> statements;
    {
        const QMutexLocker lock(&guard);
        // The taken map is destroyed when the function returns, once the lock is released.
        statements = kept.take(&db);
    }
}

void KeptStatement::prepare(unsigned int transaction) {
    // The descriptors are built locally and moved in only on success. On failure handle_ stays 0,
    // so the next bind tries to prepare again.
    auto descriptors = std::make_unique<Descriptors>();
    ISC_STATUS_ARRAY status{};
    isc_db_handle database = attachment_;
    isc_tr_handle within = transaction;
    isc_stmt_handle statement = 0;
    if (isc_dsql_allocate_statement(status, &database, &statement))
        raise(status);
    try {
        const QByteArray text = sql_.toUtf8();
        Area& output = descriptors->output;
        // Prepares with room for 16 columns; only a statement with more columns needs a second
        // describe.
        output.resize(16);
        if (isc_dsql_prepare(status, &within, &statement, 0, text.constData(), SQL_DIALECT_V6,
                             output.sqlda()))
            raise(status);
        if (!output.fits()) {
            output.resize(output.count());
            if (isc_dsql_describe(status, &statement, SQLDA_VERSION1, output.sqlda()))
                raise(status);
        }
        output.makeRoom();
        Area& input = descriptors->input;
        // With 20 placeholders, the first pass with room for 16 does not fit, and the second pass
        // uses 20.
        for (int room = 16;; room = input.count()) {
            input.resize(room);
            if (isc_dsql_describe_bind(status, &statement, SQLDA_VERSION1, input.sqlda()))
                raise(status);
            if (input.fits())
                break;
        }
        input.makeRoom();
        for (int i = 0; i < input.count(); ++i)
            descriptors->placeholders.push_back(input.at(i));
        // type_ decides whether run and single take the cursor path.
        type_ = statementType(statement);
    } catch (...) {
        ISC_STATUS_ARRAY ignored{};
        // Frees the half-prepared statement on any failure and rethrows.
        isc_dsql_free_statement(ignored, &statement, DSQL_drop);
        throw;
    }
    handle_ = statement;
    descriptors_ = std::move(descriptors);
}

void KeptStatement::bind(unsigned int transaction, const QVariantList& values) {
    if (handle_ == 0)
        prepare(transaction);
    Area& input = descriptors_->input;
    // A wrong number of values raises before anything is bound.
    if (values.size() != input.count())
        throw AppError(QStringLiteral("Número de parâmetros diferente do que o comando espera."), errorClass);
    for (int i = 0; i < input.count(); ++i) {
        const QVariant& value = values.at(i);
        input.null(i) = value.isNull() ? -1 : 0;
        XSQLVAR& var = input.at(i);
        if (value.isNull()) {
            // A null keeps the placeholder's own kind, with room the library may read.
            var = descriptors_->placeholders[std::size_t(i)];
            var.sqltype |= 1;
            var.sqlind = &input.null(i);
            // Zeroed room of sqllen bytes plus two, enough for a VARYING's prefix as well.
            input.room(i).assign(std::size_t(var.sqllen) + sizeof(short), 0);
            var.sqldata = input.room(i).data();
            continue;
        }
        // A Binder is made per value, since it only holds references to this placeholder's
        // descriptor and room.
        Binder(var, input.room(i), attachment_, transaction)
            .bind(descriptors_->placeholders[std::size_t(i)], value);
    }
}

QList<KeptStatement::Column> KeptStatement::columns(unsigned int transaction) {
    if (handle_ == 0)
        prepare(transaction);
    Area& output = descriptors_->output;
    QList<Column> described;
    for (int i = 0; i < output.count(); ++i) {
        const XSQLVAR& var = output.at(i);
        // The name is trimmed, the type is given without its null bit, and nullability comes from
        // that bit.
        described.append({QString::fromUtf8(var.sqlname, var.sqlname_length).trimmed(), var.sqltype & ~1,
                          var.sqlsubtype, var.sqlscale, var.sqllen, (var.sqltype & 1) != 0});
    }
    return described;
}

QVariantList KeptStatement::row(unsigned int transaction) {
    // Reads the output descriptor as filled by the last fetch or execute2.
    Area& output = descriptors_->output;
    QVariantList values;
    for (int i = 0; i < output.count(); ++i)
        values.append(valueOf(output.at(i), attachment_, transaction));
    return values;
}

std::optional<QVariantList> KeptStatement::run(ClientTransaction& transaction, const QVariantList& values) {
    return run(transaction.handle(), values);
}

std::optional<QVariantList> KeptStatement::run(unsigned int transaction, const QVariantList& values) {
    bind(transaction, values);
    Area& input = descriptors_->input;
    Area& output = descriptors_->output;
    ISC_STATUS_ARRAY status{};
    isc_tr_handle within = transaction;
    isc_stmt_handle statement = handle_;
    // A select opens a cursor, fetches once, and closes the cursor with DSQL_close. The prepared
    // statement is kept, and any further rows are left unread.
    if (type_ == isc_info_sql_stmt_select) {
        if (isc_dsql_execute(status, &within, &statement, SQLDA_VERSION1, input.orNull()))
            raise(status);
        const ISC_STATUS fetched = isc_dsql_fetch(status, &statement, SQLDA_VERSION1, output.sqlda());
        ISC_STATUS_ARRAY ignored{};
        isc_dsql_free_statement(ignored, &statement, DSQL_close);
        // isc_dsql_fetch returns 100 when the cursor has no row.
        if (fetched == 100)
            return std::nullopt;
        if (fetched != 0)
            raise(status);
    } else if (isc_dsql_execute2(status, &within, &statement, SQLDA_VERSION1, input.orNull(),
                                 output.orNull())) {
        // Any other statement runs in one call, which fills the output with a RETURNING row when
        // the statement has one.
        raise(status);
    }
    // A statement without output columns gives nothing.
    if (output.count() == 0)
        return std::nullopt;
    return row(transaction);
}

std::optional<QVariantList> KeptStatement::single(ClientTransaction& transaction,
                                                  const QVariantList& values) {
    return single(transaction.handle(), values);
}

std::optional<QVariantList> KeptStatement::single(unsigned int transaction, const QVariantList& values) {
    bind(transaction, values);
    if (type_ != isc_info_sql_stmt_select)
        return run(transaction, values);
    ISC_STATUS_ARRAY status{};
    isc_tr_handle within = transaction;
    isc_stmt_handle statement = handle_;
    // execute2 with an output descriptor executes and fetches in one exchange.
    const ISC_STATUS done = isc_dsql_execute2(status, &within, &statement, SQLDA_VERSION1,
                                              descriptors_->input.orNull(), descriptors_->output.sqlda());
    // The library answers a select without a row as a fetch past the last one.
    if (done == 100 || (done != 0 && status[1] == isc_stream_eof))
        return std::nullopt;
    if (done != 0)
        raise(status);
    // The row is decoded from the output that execute2 filled.
    return row(transaction);
}
