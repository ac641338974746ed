#include "core/data/RollbackUndo.h"

#include <QHash>
#include <QList>
#include <QMutex>

#include <utility>

namespace {

QMutex guard;
QHash<const Database*, QList<std::function<void()>>> kept;

} // namespace

void RollbackUndo::keep(const Database& db, std::function<void()> undo) {
    const QMutexLocker lock(&guard);
    kept[&db].append(std::move(undo));
}

void RollbackUndo::ended(const Database& db, bool committed) {
    QList<std::function<void()>> undo;
    {
        const QMutexLocker lock(&guard);
        undo = kept.take(&db);
    }
    if (committed)
        return;
    // What was taken twice goes back to where it was before the first time.
    for (auto step = undo.crbegin(); step != undo.crend(); ++step)
        (*step)();
}
