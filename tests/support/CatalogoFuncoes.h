#pragma once

#include <QStringList>

class Database;
class WindowRegistry;

// The controls of the created windows that ask for an access level (property "protegido") and have no row
// in the module's catalogue of functions, as "window.control": nobody could ever be granted them.
QStringList FuncoesSemCadastro(Database& db, const QString& modulo, WindowRegistry& janelas);
