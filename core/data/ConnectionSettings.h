#pragma once

#include <QString>

// Where and as whom to connect. An empty server opens the file with the embedded engine; a server
// name connects over TCP to server/port:path.
struct ConnectionSettings {
    QString server;
    int port = 3056;
    QString path;
    QString user;
    QString password;

    QString databaseName() const;
    // Whether the file is opened by the engine inside this process: no server, and a path that names
    // none either ("host:path", "inet://host/path").
    bool inProcess() const;
};
