#pragma once

#include "core/ConnectionSettings.h"

#include <QStringList>

// Database routines shared by the three programs.
namespace FuncDB {

// The connection of the session state (server, port, file, user, password).
ConnectionSettings ConexaoSessao();

// Runs a database alteration script on a connection of its own: the session key first, then the whole
// script is checked and nothing runs when any statement has a syntax error; otherwise it runs in order,
// each data definition committed as it runs. True when it ran to the end. When a statement fails, the
// definitions already committed stay and the data changes since the last of them are undone.
bool ExecutaScript(const QStringList& linhas);
bool ExecutaScript(const QStringList& linhas, const ConnectionSettings& conexao);

} // namespace FuncDB
