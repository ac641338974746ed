#pragma once

#include "core/base/Seguranca.h"
#include "core/data/ConnectionSettings.h"

#include <QTemporaryDir>

// A fresh database for one test program: a copy of the template made from db/ at build time, in a
// temporary folder that goes away with the object. The folder is laid out as an installation's root:
// the database and the installation's secrets file beside it (a program folder inside it, such as
// folder() + "/MIREL/", finds them as an installed program does). The test installation's secrets
// become the process's own. The tests make tables, procedures and triggers of their own as the
// programs' user, so in the copy (never in an installation's database) that user gets the rights to
// change the schema; its other rights are the installation's, through the programs' role.
class TestDatabase {
public:
    TestDatabase();
    const QString& path() const { return path_; }
    // Embedded attachment with the installation's database user.
    ConnectionSettings embedded() const;
    // Embedded attachment as the database's owner.
    ConnectionSettings owner() const;
    // TCP attachment through a server on 127.0.0.1 at port.
    ConnectionSettings overTcp(int port) const;
    QString folder() const { return dir_.path(); }
    // Forced writes off (gfix): for the tests and benchmarks that commit thousands of times, where
    // waiting for the disk at each commit says nothing about the code.
    void asyncWrites() const;

    // The secrets file made with the template database, and its secrets (made the process's own).
    static QString secretsFile();
    static Segredos useSecrets();
    // Puts a copy of the secrets file into the root of another install tree.
    static void copySecretsTo(const QString& installRoot);

private:
    void grantSchemaChanges() const;

    QTemporaryDir dir_;
    QString path_;
};
