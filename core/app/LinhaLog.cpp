/*
 * Appends one line, "dd/MM/yyyy hh:mm text", to the module's .log in DM1::Caminho, opening the
 * file anew on each call.
 */
#include "core/app/LinhaLog.h"

#include "core/base/DM1.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>

namespace LinhaLog {

void registra(const QString& texto) {
    QFile log(DM1::Caminho + DM1::Modulo + QStringLiteral(".log"));
    // When the log cannot be opened, the line is dropped without an error.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream(&log) << QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")) << ' '
                      << texto << '\n';
}

} // namespace LinhaLog
