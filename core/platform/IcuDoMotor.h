#pragma once

#include <QString>

// The installed ICU under the names the embedded engine looks for first, kept in the engine's root
// (ROOT/icu): without it every start of the engine searches for ICU under several hundred names.
namespace IcuDoMotor {

// Loads it into this process, before the engine's first attachment looks for it, and names its folder to
// the engine's tools that this program starts (backups). A root without it changes nothing.
void prepara(const QString& raizMotor);

} // namespace IcuDoMotor
