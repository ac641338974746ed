#include "core/platform/InstanciaUnica.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace InstanciaUnica {

namespace {

struct Trava {
    int arquivo = -1;
    QByteArray caminho;
};

Trava& trava() {
    static Trava lock;
    return lock;
}

} // namespace

bool adquire(const QString& modulo, const QString& pasta) {
    if (trava().arquivo >= 0)
        return true;
    const QString local =
        pasta.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : pasta;
    QDir().mkpath(local);
    const QByteArray caminho =
        QFile::encodeName(local + QStringLiteral("/vorn-") + modulo.toUpper() + QStringLiteral(".lock"));
    // A lock of the kernel on the open file: it goes with the process however the process ends, and
    // taking it writes nothing that start-up would wait for the disk to keep.
    const int arquivo = ::open(caminho.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (arquivo < 0)
        return false;
    if (::flock(arquivo, LOCK_EX | LOCK_NB) != 0) {
        ::close(arquivo);
        return false;
    }
    trava() = {arquivo, caminho};
    return true;
}

void libera() {
    Trava& lock = trava();
    if (lock.arquivo < 0)
        return;
    // Removed while still held, so that no other start takes a file that is going away.
    ::unlink(lock.caminho.constData());
    ::close(lock.arquivo);
    lock = {};
}

} // namespace InstanciaUnica
