#pragma once

#include <functional>

// Varudevuvu's step after each successful login, also after a logoff and a new login: when the settings
// ask for it (DepreciacaoAutomatica), the due monthly depreciation, before the main window is used.
namespace AposLoginVarudevuvu {

// The step, run by the shared login once the main window is enabled.
void executa();

// The due depreciation: the pending-assets query and, when an asset is due, the window that writes every
// due entry and returns only then. The program sets it; without it nothing is due.
inline std::function<void()> depreciacaoPendente;

} // namespace AposLoginVarudevuvu
