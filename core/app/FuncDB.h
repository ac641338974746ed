#pragma once

#include "core/data/ConnectionSettings.h"

#include <QStringList>
#include <functional>

class Database;
class LockingTransaction;

// Database routines shared by the three programs.
namespace FuncDB {

// Connects the data module (DM) with the session's settings, proves the attachment with the session key
// (the commit trigger itself is made with the database), opens the program's settings row
// (DM->TConfiguracoes), sets the money format, and keeps the program file current through the database.
// A failure to connect shows its message and the settings window. Called at start-up, and again whenever
// the connection settings change or the database was worked on. False when the database could not be
// reached: the later steps need it and are left out.
bool ConectaBanco();

// Shows the settings window modally. It belongs to the settings module and joins through the window
// registry as "FrmSetup"; until it is registered nothing is shown.
void AbreConfiguracoes();

// Opens the program's settings row again in DM->TConfiguracoes, in edit state (a new row carrying the
// module code on a database never configured), dropping what was not saved.
void AbreConfiguracao();

// The connection of the session state (server, port, file, user, password).
ConnectionSettings ConexaoSessao();

// The session's database, attached as the installation's owner account: for backups, restores and
// scripts, which the programs' user may not run.
ConnectionSettings ConexaoDono();

// Whether this computer has the owner account that backups, restores, maintenance and scripts attach
// as; when not, shows that they need the server's secrets file. An installation may keep the owner's
// password on the server alone.
bool ExigeContaDono();
// The text of that message.
QString MensagemSemContaDono();

// Runs a database alteration script on a connection of its own (by default as the owner): the session key
// first, then the whole script is checked and nothing runs when any statement has a syntax error; otherwise
// it runs in order, each data definition committed as it runs. True when it ran to the end. When a statement
// fails, the definitions already committed stay and the data changes since the last of them are undone. Run
// as the owner, whatever the script made is granted to the programs' role, also after a failure.
bool ExecutaScript(const QStringList& linhas);
bool ExecutaScript(const QStringList& linhas, const ConnectionSettings& conexao);
// The same on the caller's connection, which holds the session key: raises AppError with the reason when
// the script did not run to the end. The caller then calls ConcedeDireitos once for all it ran.
void ExecutaScript(const QString& script, Database& db);

// What a caller keeps of a script's work, in the script's own transactions: abre runs first in each of
// them, before its statements (to take what the caller writes); grava last, before each commit, with how
// many of the statements commit with it (from the first; each definition commits as it runs, so what grava
// writes commits with it or not at all); gravou once that commit went through. grava also runs once at
// the end, in a transaction of its own, when the last statements committed nothing.
struct Marcas {
    std::function<void(LockingTransaction&)> abre;
    std::function<void(LockingTransaction&, int feitos)> grava;
    std::function<void(int feitos)> gravou;
};
// The statements of a script, as SqlScript reads them, run as ExecutaScript runs a script.
void ExecutaComandos(const QStringList& comandos, Database& db, const Marcas& marcas = {});
// What scripts run as the owner made reaches the programs' role (nothing when db is not the owner's).
void ConcedeDireitos(Database& db);

} // namespace FuncDB
