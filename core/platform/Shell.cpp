/*
 * QDesktopServices picks the program from the address's scheme.
 */
#include "core/platform/Shell.h"

#include <QDesktopServices>

namespace Shell {

bool abre(const QUrl& endereco) {
    return QDesktopServices::openUrl(endereco);
}

} // namespace Shell
