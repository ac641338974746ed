#pragma once

#include <QString>

// Whether another instance of the same program runs for the same user: a lock file per module in the
// user's runtime folder, held until the process ends. A lock left by a process that died is taken over.
namespace InstanciaUnica {

// Takes the module's lock; false when another running process holds it. pasta: where the lock lives
// (empty: the user's runtime folder).
bool adquire(const QString& modulo, const QString& pasta = {});
// Gives the lock back (the end of the process does it too).
void libera();

} // namespace InstanciaUnica
