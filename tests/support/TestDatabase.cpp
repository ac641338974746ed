#include "tests/support/TestDatabase.h"

#include "core/base/Seguranca.h"

#include <QFile>
#include <stdexcept>

TestDatabase::TestDatabase() {
    const QString source = qEnvironmentVariable("VORN_TEMPLATE_DB");
    path_ = dir_.filePath(QStringLiteral("VORN.FDB"));
    if (source.isEmpty() || !QFile::copy(source, path_))
        throw std::runtime_error("cannot copy the template database (VORN_TEMPLATE_DB)");
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
}

ConnectionSettings TestDatabase::embedded() const {
    ConnectionSettings settings;
    settings.path = path_;
    settings.user = Seguranca::usuarioPadrao();
    settings.password = Seguranca::senhaPadrao();
    return settings;
}

ConnectionSettings TestDatabase::overTcp(int port) const {
    ConnectionSettings settings = embedded();
    settings.server = QStringLiteral("127.0.0.1");
    settings.port = port;
    return settings;
}
