#pragma once

#include <QUrl>

// The desktop's "open" action.
namespace Shell {
// Opens a web address in the browser, or a "mailto:" link as a new message in the e-mail program.
// False when the desktop has no program for it.
bool abre(const QUrl& endereco);
} // namespace Shell
