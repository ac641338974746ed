/*
 * Runs the pending depreciation when the settings ask for it, then clears Cancelou.
 */
#include "assets/AposLoginVarudevuvu.h"

#include "core/base/DM1.h"

namespace AposLoginVarudevuvu {

void executa() {
    if (DM1::DepreciacaoAutomatica && depreciacaoPendente)
        depreciacaoPendente();
    DM1::Cancelou = false;
}

} // namespace AposLoginVarudevuvu
