#pragma once

#include "tests/support/ScriptedUiService.h"

class Database;

// Gives the user every function of the module's catalogue, or takes them all away.
void ConcedeTudo(Database& db, int idUsuario, const QString& modulo, bool concede = true);

// The password confirmation, answered with this password.
ScriptedUiService::ModalHandler DigitaSenha(const QString& senha);
