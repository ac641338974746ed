#include "core/platform/IcuDoMotor.h"

#include <QByteArray>
#include <QFile>
#include <QMutex>

#include <dlfcn.h>

namespace IcuDoMotor {

void prepara(const QString& raizMotor) {
    static QMutex guarda;
    static QString preparada;
    const QMutexLocker trava(&guarda);
    if (raizMotor.isEmpty() || raizMotor == preparada)
        return;
    preparada = raizMotor;
    const QString pasta = raizMotor + QStringLiteral("/icu");
    const QByteArray comum = QFile::encodeName(pasta + QStringLiteral("/libicuuc.so.5"));
    const QByteArray colacao = QFile::encodeName(pasta + QStringLiteral("/libicui18n.so.5"));
    // Both halves or neither: under the preferred name without its collation half the engine would find
    // no collation of the Unicode character sets.
    if (!QFile::exists(QFile::decodeName(comum)) || !QFile::exists(QFile::decodeName(colacao)))
        return;
    // Once loaded, the engine's search by name finds them among the loaded libraries.
    if (!dlopen(comum.constData(), RTLD_NOW | RTLD_GLOBAL) ||
        !dlopen(colacao.constData(), RTLD_NOW | RTLD_GLOBAL))
        return;
    const QByteArray caminhos = qgetenv("LD_LIBRARY_PATH");
    const QByteArray propria = QFile::encodeName(pasta);
    if (!caminhos.split(':').contains(propria))
        qputenv("LD_LIBRARY_PATH", caminhos.isEmpty() ? propria : propria + ':' + caminhos);
}

} // namespace IcuDoMotor
