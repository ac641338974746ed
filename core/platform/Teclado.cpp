#include "core/platform/Teclado.h"

#include <QGuiApplication>

// Last: the X11 headers define macros (None, Bool, KeyPress...) that Qt's own names would meet.
#include <X11/XKBlib.h>

namespace Teclado {

namespace {

std::optional<bool>& simulado() {
    static std::optional<bool> ligado;
    return ligado;
}

} // namespace

bool CapsLockLigado() {
    if (simulado())
        return *simulado();
    const auto* x11 =
        qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->display() == nullptr)
        return false;
    XkbStateRec estado{};
    if (XkbGetState(x11->display(), XkbUseCoreKbd, &estado) != Success)
        return false;
    return (estado.locked_mods & LockMask) != 0;
}

void simulaCapsLock(std::optional<bool> ligado) {
    simulado() = ligado;
}

} // namespace Teclado
