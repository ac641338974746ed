#include "core/data/TableLayouts.h"

#include "core/base/AppError.h"
#include "core/data/ConjuntoCaracteres.h"
#include "core/data/Database.h"
#include "core/data/KeptReadTransaction.h"
#include "core/data/KeptStatement.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlField>
#include <ibase.h>

namespace TableLayouts {

namespace {

QMutex guard;
QHash<const Database*, QHash<QString, QSqlRecord>> kept;

// The kind the driver gives a column of this type, read as it reads it (a scaled number as a double).
QMetaType kindOf(int type, bool scaled) {
    switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
        return QMetaType(scaled ? QMetaType::Double : QMetaType::Int);
    case SQL_INT64:
        return QMetaType(scaled ? QMetaType::Double : QMetaType::LongLong);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QMetaType(QMetaType::Double);
    case SQL_TEXT:
    case SQL_VARYING:
        return QMetaType(QMetaType::QString);
    case SQL_TYPE_DATE:
        return QMetaType(QMetaType::QDate);
    case SQL_TYPE_TIME:
        return QMetaType(QMetaType::QTime);
    case SQL_TIMESTAMP:
        return QMetaType(QMetaType::QDateTime);
    case SQL_BOOLEAN:
        return QMetaType(QMetaType::Bool);
    default:
        return QMetaType(QMetaType::QByteArray);
    }
}

QSqlField fieldOf(const KeptStatement::Column& column, const QString& table) {
    const bool scaled =
        (column.type == SQL_SHORT || column.type == SQL_LONG || column.type == SQL_INT64) && column.scale < 0;
    QSqlField field(column.name, kindOf(column.type, scaled), table);
    // A text column is described in the attachment's character set, its length in bytes: the catalogue
    // counts characters.
    const bool text = column.type == SQL_TEXT || column.type == SQL_VARYING;
    field.setLength(text ? column.length / ConjuntoCaracteres::bytesPorCaractere(short(column.subtype))
                         : column.length);
    field.setPrecision(scaled ? -column.scale : 0);
    field.setRequired(!column.nullable);
    field.setSqlType(column.type);
    return field;
}

// The table's columns as the server describes a select of all of them, prepared once on the connection in
// its kept read transaction: one exchange, where the driver's catalogue query took five (its own
// transaction started, the query prepared, run, fetched and committed). Empty when there is no such
// table, or when the name is not a plain one (it goes into the statement's text).
QSqlRecord described(const Database& db, const QString& table) {
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!plainName.match(table).hasMatch())
        return {};
    QList<KeptStatement::Column> columns;
    try {
        columns = KeptStatement::of(db, QStringLiteral("select * from ") + table)
                      .columns(KeptReadTransaction::handle(db));
    } catch (const AppError&) {
        return {};
    }
    QSqlRecord record;
    for (const KeptStatement::Column& column : columns)
        record.append(fieldOf(column, table));
    return record;
}

} // namespace

QSqlRecord of(const Database& db, const QString& table) {
    {
        QMutexLocker lock(&guard);
        const auto connection = kept.constFind(&db);
        if (connection != kept.constEnd()) {
            const auto layout = connection->constFind(table);
            if (layout != connection->constEnd())
                return *layout;
        }
    }
    const QSqlRecord read = described(db, table);
    if (!read.isEmpty()) {
        QMutexLocker lock(&guard);
        kept[&db].insert(table, read);
    }
    return read;
}

void forget(const Database& db) {
    QMutexLocker lock(&guard);
    kept.remove(&db);
}

} // namespace TableLayouts
