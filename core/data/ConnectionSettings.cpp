/*
 * Builds the engine's database name and tells whether the file opens in-process.
 */
#include "core/data/ConnectionSettings.h"

QString ConnectionSettings::databaseName() const {
    if (server.trimmed().isEmpty())
        return path;
    // Server " db ", port 3056 and path "/x.fdb" give "db/3056:/x.fdb".
    return server.trimmed() + QLatin1Char('/') + QString::number(port) + QLatin1Char(':') + path;
}

bool ConnectionSettings::inProcess() const {
    return server.trimmed().isEmpty() && !path.contains(QLatin1Char(':'));
}
