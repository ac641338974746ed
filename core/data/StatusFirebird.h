#pragma once

#include <QString>

#include <cstdint>

// What the client library reports after a failed call, in words: its status vector (ISC_STATUS is an
// intptr_t) read line by line, the lines joined by "\n" (by a space as the driver joins them).
namespace StatusFirebird {
QString texto(const std::intptr_t* status, QChar separador = QLatin1Char('\n'));
} // namespace StatusFirebird
