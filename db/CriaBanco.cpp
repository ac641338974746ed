// vorn-criabanco [--schema DIR] FILE: creates a new database FILE (character set WIN1252) from the
// ordered scripts of the schema folder, owned by the default database user.

#include "core/base/Seguranca.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QTextStream>

namespace {

QString quoted(QString text) {
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString schemaFolder(const QStringList& args) {
    const int at = args.indexOf(QStringLiteral("--schema"));
    if (at >= 0 && at + 1 < args.size())
        return args.at(at + 1);
    const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../db/schema");
    return QDir(installed).exists() ? installed : QStringLiteral(VORN_SCHEMA_DIR);
}

bool buildScript(const QString& target, const QString& folder, QTextStream& out, QTextStream& err) {
    const QDir dir(folder);
    const QStringList scripts = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (scripts.isEmpty()) {
        err << "no schema scripts in " << folder << "\n";
        return false;
    }
    out << "SET NAMES UTF8;\n";
    out << "CREATE DATABASE " << quoted(target) << " USER " << quoted(Seguranca::usuarioPadrao())
        << " PAGE_SIZE 16384 DEFAULT CHARACTER SET WIN1252;\n";
    for (const QString& name : scripts) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            err << "cannot read " << file.fileName() << "\n";
            return false;
        }
        QString text = QString::fromUtf8(file.readAll());
        text.replace(QStringLiteral("${CHAVE_SESSAO}"), Seguranca::chaveSessao());
        out << "\n/* " << name << " */\n" << text << "\nCOMMIT;\n";
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.last().startsWith(QStringLiteral("--"))) {
        err << "usage: vorn-criabanco [--schema DIR] FILE\n";
        return 2;
    }
    const QString target = QFileInfo(args.last()).absoluteFilePath();
    if (QFile::exists(target)) {
        err << target << " already exists\n";
        return 1;
    }
    QDir().mkpath(QFileInfo(target).absolutePath());

    QTemporaryFile script;
    if (!script.open()) {
        err << "cannot write a temporary script\n";
        return 1;
    }
    QTextStream out(&script);
    if (!buildScript(target, schemaFolder(args), out, err))
        return 1;
    out.flush();

    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-i"), script.fileName()});
    isql.waitForFinished(-1);
    const QByteArray output = isql.readAll();
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0 || !QFile::exists(target)) {
        err << "could not create " << target << ":\n" << QString::fromLocal8Bit(output) << "\n";
        QFile::remove(target);
        return 1;
    }
    return 0;
}
