#pragma once

#include <QString>
#include <QStringList>

class ManutencaoPendente;

// Work on the whole database, which only its owner account may do and which no one else may be attached
// for: restoring a backup, the maintenance (a backup restored at once), and taking the database offline
// and back online. The database is PathBanco of the session; files are paths on its server.
namespace Manutencao {

// The class of the error raised when the monitoring tables did not answer in time.
inline const QString ListaEsgotada = QStringLiteral("ListaEsgotada");

// The users attached to the database, whatever they are doing: this program once, whatever attachments it
// holds (every attachment of its process is the program), and each attachment of another process (the
// server's own attachments are not users).
int UsuariosConectados();
// The users attached besides this program, one "program em address" each, programs of the same address and
// name once.
QStringList ListaUsuarios();

// Restores arquivo over the database. With informa the user confirms first and the outcome is shown. Refused
// while another user is attached. The database is shut down for everyone else first (refused when anyone
// attached meanwhile), the backup is restored into a new file beside it, and only a copy restored to its
// end replaces the database, so that a backup that cannot be restored leaves it as it was. The program's
// connection is made again afterwards, with its session key. True when the database was replaced.
bool RestauraBanco(const QString& arquivo, bool informa);

// A backup of the database into "temp.fbk" beside it (kept on the server), restored over it at once: the
// database rebuilt. Refused while another user is attached. The database is shut down for everyone else
// before the backup starts and until it is replaced: nothing can be committed that the backup lacks.
bool ManutencaoBanco();

// At start-up, before connecting: mends what a job on the database that died left, whichever terminal ran
// it (its record lies beside the database, see ManutencaoPendente). A database the job shut down comes back
// online (said in the log and to the user), one that someone else shut down on purpose stays so; a record
// that cannot be looked at (its lock file) is said and left; a replace left half done is offered again, and
// declined it
// leaves everything as it is for the next start; an abandoned restored copy is removed, and so is an
// alteration script left unpacked in the program folder. Without the owner account it only says where the
// work must be finished. False when the database was left unusable and the user was told so.
bool RecuperaInterrompida();

// Asks, then shuts the database down at once for every attachment, leaving room for a single one of its
// owner, the job's record marca passed to its stage Desligado in between. The program's own connection
// must be closed first. False when the user declined or the server refused (its message shown).
bool DesligaBanco(ManutencaoPendente& marca);
// Takes the database back online; the server's message shown when it refuses.
bool ReativaBanco();

} // namespace Manutencao
