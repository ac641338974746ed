#pragma once

#include "core/data/ConnectionSettings.h"

#include <QString>
#include <functional>

// The database server's own backup and restore, through its service manager: "service_mgr" of the
// engine in this process when the settings name no server, "server/port:service_mgr" over TCP. The
// paths are paths on the database server. A failure raises AppError with the server's message.
class FbService {
public:
    // Receives each line of the job's verbose output as it comes.
    using LineHandler = std::function<void(const QString&)>;

    // Attaches to the service manager as the settings' user.
    explicit FbService(const ConnectionSettings& settings);
    ~FbService();
    FbService(const FbService&) = delete;
    FbService& operator=(const FbService&) = delete;

    // Backs database up into file, replacing the file. Garbage is left for the database's own sweep:
    // collecting it would make the backup wait on every old record version.
    void backup(const QString& database, const QString& file, const LineHandler& onLine = {});
    // Restores file over database, replacing it when it exists.
    void restore(const QString& file, const QString& database, const LineHandler& onLine = {});

    // Shuts database down at once for everyone but one attachment of its owner, ending the others' work
    // in progress; returns when the server has done it.
    void shutdown(const QString& database);
    // The same, but only when nobody is attached: the server refuses (AppError) when anyone is, and
    // ends nobody's work.
    void shutdownIfAlone(const QString& database);
    // Takes database back online after a shutdown; returns when the server has done it.
    void online(const QString& database);

    // The service manager's name for the settings.
    static QString managerName(const ConnectionSettings& settings);

private:
    void run(char action, quint32 options, const QString& database, const QString& file,
             const LineHandler& onLine, const QString& closingLine, const QString& unconfirmed);
    void start(const QByteArray& request);
    void changeMode(const QByteArray& request);
    void shutdownMode(const QString& database, char how);
    // Passes the output on line by line up to its end; true when closingLine was among the lines.
    bool readOutput(const QString& closingLine, const LineHandler& onLine);

    unsigned int handle_ = 0;
};
