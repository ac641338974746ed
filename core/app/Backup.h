#pragma once

#include "core/data/ConnectionSettings.h"
#include "core/data/FbService.h"

#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

// Backups of the database, made by its server: the names of the files, the backup of the session's
// database, the automatic backup on leaving with the deletion of old backups, and where a backup
// made from this computer ends up.
namespace Backup {

// "VORN_dd_mm_yyyy.fbk": the name a backup made on request proposes.
QString NomeBackupManual(const QDate& dia);
// "VORN_dd_mm_yyyy_hh_nn_N.fbk": the name of the automatic backup made at that moment, N its number
// from the database, so that two backups of the same minute never share a name.
QString NomeBackupAutomatico(const QDateTime& momento, qint64 numero);

// Backs the database of the connection up into arquivo, a path on its server. Raises AppError with
// the server's message when the backup fails.
void GeraBackup(const ConnectionSettings& conexao, const QString& arquivo,
                const FbService::LineHandler& aoLer = {});

// Backs the session's database (PathBanco) up into arquivo, attached as the owner account (only the
// owner may read the whole database). With informa the outcome is shown,
// "Backup executado com sucesso." or "Houve um erro ao executar o backup.", and the result returned.
// Without it nothing is shown: a failure raises AppError with the server's message, for the caller
// to log, and true comes back otherwise.
// aoLer receives each line of the server's output as it comes.
bool GeraBackupBanco(const QString& arquivo, bool informa, const FbService::LineHandler& aoLer = {});

// Backs the database of the connection up into arquivo, a path on this computer, with gbak as a client of
// the database's server: the file is born owner-only. Raises AppError with gbak's last lines when it
// fails (nothing of the file then stays). aoLer receives each line of gbak's output as it comes.
void GeraBackupNoCliente(const ConnectionSettings& conexao, const QString& arquivo,
                         const FbService::LineHandler& aoLer = {});

// The backup on leaving the program, named NomeBackupAutomatico(agora, the next number of the
// program's database), into pasta (created when missing); only once it succeeded are the old backups of
// pasta deleted (ApagaBackupsAntigos). On the database server (noServidor, see NoServidor) the server
// writes it; on a terminal of the network gbak writes it here, as a client of the server, so that the
// terminal's folder holds and prunes its own backups. A failure raises AppError and deletes nothing.
// Returns the file's path. aoLer receives each line of the output as it comes.
QString GeraBackupAutomatico(const QString& pasta, const QDateTime& agora, bool noServidor,
                             const FbService::LineHandler& aoLer = {});

// Deletes the program's own backups of pasta whose date is more than 30 days before hoje, and returns
// the names deleted. Only files named as this program names backups ("VORN_" + a real date "dd_mm_yyyy",
// optionally "_hh_nn" and a number, + ".fbk") count: anything else in the folder is not ours to delete,
// and a date in the future (a clock set wrong) is kept.
QStringList ApagaBackupsAntigos(const QString& pasta, const QDate& hoje);

// Whether this computer is the database server named servidor: no name (the engine runs in this
// program), "localhost" or a loopback address, this computer's name (in any case) or one of its
// addresses. Names are compared whole, so "PC1" is not "PC12" and "10.0.0.1" not "10.0.0.10".
bool NoServidor(const QString& servidor);
bool NoServidor(const QString& servidor, const QString& nomeComputador, const QList<QHostAddress>& enderecos);

// Where a backup named nome is made for a terminal of the network: the database's folder on the
// server (PathBanco up to its last "/" or "\", which may be a path of another system).
QString CaminhoNoServidor(const QString& pathBanco, const QString& nome);

} // namespace Backup
