#pragma once

#include <QString>

// One dated line in the program's error log (the module's ".log" in the program folder), for what the
// user is not shown: a package left in the folder, a version service that could not be reached.
namespace LinhaLog {
void registra(const QString& texto);
} // namespace LinhaLog
