#include "core/platform/InstanciaUnica.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>

namespace InstanciaUnica {

namespace {
std::unique_ptr<QLockFile>& trava() {
    static std::unique_ptr<QLockFile> lock;
    return lock;
}
} // namespace

bool adquire(const QString& modulo, const QString& pasta) {
    if (trava())
        return true;
    const QString local =
        pasta.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : pasta;
    QDir().mkpath(local);
    auto lock = std::make_unique<QLockFile>(local + QStringLiteral("/vorn-") + modulo.toUpper() +
                                            QStringLiteral(".lock"));
    // Only a dead owner makes the lock stale, never its age: a program runs for days.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    trava() = std::move(lock);
    return true;
}

void libera() {
    trava().reset();
}

} // namespace InstanciaUnica
