#include "core/data/TableLayouts.h"

#include "core/data/Database.h"

#include <QHash>
#include <QMutex>
#include <QSqlDriver>

namespace TableLayouts {

namespace {

QMutex guard;
QHash<const Database*, QHash<QString, QSqlRecord>> kept;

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
    const QSqlRecord read = db.handle().record(table);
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
