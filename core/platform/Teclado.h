#pragma once

#include <optional>

// The state of the keyboard that Qt does not tell.
namespace Teclado {
// Whether Caps Lock is on. Known under X11; elsewhere (offscreen, another display server) it reads off.
bool CapsLockLigado();
// Tests stand in for the keyboard: while set, CapsLockLigado answers this; nullopt gives it back.
void simulaCapsLock(std::optional<bool> ligado);
} // namespace Teclado
