/*
 * Turns a status vector into text: fb_interpret advances the cursor through the vector, one
 * message per call, until it returns 0.
 */
#include "core/data/StatusFirebird.h"

#include <QStringList>

#include <ibase.h>

namespace StatusFirebird {

QString texto(const std::intptr_t* status, QChar separador) {
    QStringList lines;
    const ISC_STATUS* cursor = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        lines << QString::fromUtf8(buffer).trimmed();
    return lines.join(separador);
}

} // namespace StatusFirebird
