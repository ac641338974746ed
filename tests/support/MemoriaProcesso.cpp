#include "tests/support/MemoriaProcesso.h"

#include <QFile>
#include <QRegularExpression>

namespace MemoriaProcesso {

namespace {

// A line of /proc/self/status ("VmHWM:   123456 kB") in MiB; -1 when it is missing.
double status(const char* campo) {
    QFile arquivo(QStringLiteral("/proc/self/status"));
    if (!arquivo.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression linha(QLatin1String(campo) + QStringLiteral(":\\s*(\\d+) kB"));
    const QRegularExpressionMatch achado = linha.match(QString::fromLatin1(arquivo.readAll()));
    return achado.hasMatch() ? achado.captured(1).toDouble() / 1024.0 : -1;
}

} // namespace

double reiniciaPico() {
    QFile arquivo(QStringLiteral("/proc/self/clear_refs"));
    // "5" resets the peak to the present resident size.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write("5") != 1)
        qFatal("the peak resident memory cannot be reset");
    arquivo.close();
    return status("VmRSS");
}

double picoMiB() {
    return status("VmHWM");
}

} // namespace MemoriaProcesso
