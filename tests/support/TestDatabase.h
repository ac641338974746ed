#pragma once

#include "core/data/ConnectionSettings.h"

#include <QTemporaryDir>

// A fresh database for one test program: a copy of the template made from db/ at build time, in a
// temporary folder that goes away with the object.
class TestDatabase {
public:
    TestDatabase();
    const QString& path() const { return path_; }
    // Embedded attachment with the default user.
    ConnectionSettings embedded() const;
    // TCP attachment through a server on 127.0.0.1 at port.
    ConnectionSettings overTcp(int port) const;
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString path_;
};
