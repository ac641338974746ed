#pragma once

#include <QStringList>

struct Programa;

// Creates every window of the program on a fresh database and answers the controls that ask for an access
// level (property "protegido") and have no row in the module's catalogue of functions, as "window.control":
// nobody could ever be granted them.
QStringList FuncoesSemCadastro(const Programa& programa);
