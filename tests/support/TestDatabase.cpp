/*
 * Builds a fresh copy of the template database named by VORN_TEMPLATE_DB for each test program,
 * and gives the process the secrets file that sits beside the template. The constructor's order
 * matters: the copy and the secrets come first, so that grantSchemaChanges can log in with
 * owner(), whose user and password come from Seguranca after useSecrets has set them. Each
 * connection getter starts from embedded() and changes only the user and password, or the server
 * and port. secretsFile, useSecrets and copySecretsTo are static and depend only on the
 * environment variable.
 */
#include "tests/support/TestDatabase.h"

#include "core/data/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <stdexcept>

TestDatabase::TestDatabase() {
    const QString source = qEnvironmentVariable("VORN_TEMPLATE_DB");
    path_ = dir_.filePath(QStringLiteral("VORN.FDB"));
    // An unset variable or a failed copy throws, so the test program stops before any test runs.
    if (source.isEmpty() || !QFile::copy(source, path_))
        throw std::runtime_error("cannot copy the template database (VORN_TEMPLATE_DB)");
    // Makes the copy readable and writable by its owner, whatever permissions it arrived with.
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    // Puts segredos.ini beside the database, so the temporary folder is laid out as an
    // installation root.
    copySecretsTo(dir_.path());
    useSecrets();
    grantSchemaChanges();
}

void TestDatabase::grantSchemaChanges() const {
    Database db(QStringLiteral("TestDatabaseOwner"));
    db.open(owner());
    // Doubles each double quote so the name can sit inside the quoted identifier of the GRANT. For
    // example, a"b becomes a""b.
    const QString user = Seguranca::usuarioPadrao().replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // Each right is granted by a separate GRANT statement, sent through the owner's attachment.
    for (const char* right :
         {"CREATE TABLE", "ALTER ANY TABLE", "DROP ANY TABLE", "CREATE VIEW", "DROP ANY VIEW",
          "CREATE PROCEDURE", "ALTER ANY PROCEDURE", "DROP ANY PROCEDURE", "CREATE FUNCTION",
          "DROP ANY FUNCTION", "CREATE EXCEPTION", "ALTER ANY EXCEPTION", "DROP ANY EXCEPTION",
          "CREATE SEQUENCE", "DROP ANY SEQUENCE", "ALTER DATABASE"})
        db.exec(QStringLiteral("GRANT %1 TO USER \"%2\"").arg(QLatin1String(right), user));
}

ConnectionSettings TestDatabase::embedded() const {
    ConnectionSettings settings;
    settings.path = path_;
    settings.user = Seguranca::usuarioPadrao();
    settings.password = Seguranca::senhaPadrao();
    return settings;
}

ConnectionSettings TestDatabase::owner() const {
    ConnectionSettings settings = embedded();
    settings.user = Seguranca::usuarioDono();
    settings.password = Seguranca::senhaDono();
    return settings;
}

ConnectionSettings TestDatabase::overTcp(int port) const {
    ConnectionSettings settings = embedded();
    settings.server = QStringLiteral("127.0.0.1");
    settings.port = port;
    return settings;
}

QString TestDatabase::secretsFile() {
    // The file is found beside the template and not beside the copy, so the static members work
    // without an instance.
    return QFileInfo(qEnvironmentVariable("VORN_TEMPLATE_DB")).dir().filePath(QStringLiteral("segredos.ini"));
}

Segredos TestDatabase::useSecrets() {
    const auto segredos = Seguranca::leSegredos(secretsFile());
    if (!segredos)
        throw std::runtime_error("no secrets file beside the template database");
    Seguranca::defineSegredos(*segredos);
    return *segredos;
}

void TestDatabase::copySecretsTo(const QString& installRoot) {
    const QString target = QDir(installRoot).filePath(QStringLiteral("segredos.ini"));
    // The old file is removed first because QFile::copy does not overwrite an existing target.
    QFile::remove(target);
    if (!QFile::copy(secretsFile(), target))
        throw std::runtime_error("cannot copy the secrets file");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

void TestDatabase::asyncWrites() const {
    QProcess gfix;
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-user"), Seguranca::usuarioDono(),
                                        QStringLiteral("-write"), QStringLiteral("async"), path_});
    // The call throws after 60 s without an end, or when gfix exits with a nonzero code.
    if (!gfix.waitForFinished(60000) || gfix.exitCode() != 0)
        throw std::runtime_error("gfix could not turn forced writes off");
}
