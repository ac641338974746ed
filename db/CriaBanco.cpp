// vorn-criabanco --segredos SECRETS [--schema DIR] FILE: creates a new database FILE (character set
// WIN1252) from the ordered scripts of the schema folder, for the installation whose secrets file is
// SECRETS: owned by its owner account, with its session key in the commit trigger; the programs' user
// gets its rights through the role PROGRAMAS, granted on every object once the last script ran. A new
// installation has no secrets file yet: one is made at random (owner-only) before the database.

#include "core/base/AppError.h"
#include "core/base/Seguranca.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QTextStream>

namespace {

QString quoted(QString text) {
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// A name between double quotes, as scripts write it (${USUARIO_BANCO} stands inside them).
QString insideDoubleQuotes(QString name) {
    return name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
}

// The text without the blanks (spaces only) before and after it, as the database's TRIM gives it.
QString semBrancosEmVolta(const QString& text) {
    qsizetype first = 0, end = text.size();
    while (first < end && text.at(first) == QLatin1Char(' '))
        ++first;
    while (end > first && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(first, end - first);
}

QString option(const QStringList& args, const QString& name) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

QString schemaFolder(const QStringList& args) {
    const QString given = option(args, QStringLiteral("--schema"));
    if (!given.isEmpty())
        return given;
    const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../db/schema");
    return QDir(installed).exists() ? installed : QStringLiteral(VORN_SCHEMA_DIR);
}

// The installation's secrets: those of its file, or new ones written to it.
std::optional<Segredos> secrets(const QString& file, QTextStream& err) {
    if (QFileInfo::exists(file)) {
        auto read = Seguranca::leSegredos(file);
        if (!read || !read->temDono()) {
            err << file << " lacks some of the installation's secrets\n";
            return std::nullopt;
        }
        return read;
    }
    const Segredos made = Seguranca::geraSegredos();
    try {
        Seguranca::gravaSegredos(made, file);
    } catch (const AppError& e) {
        err << "cannot write " << file << ": " << e.message() << "\n";
        return std::nullopt;
    }
    return made;
}

bool buildScript(const QString& target, const QString& folder, const Segredos& segredos, QTextStream& out,
                 QTextStream& err) {
    const QDir dir(folder);
    const QStringList scripts = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (scripts.isEmpty()) {
        err << "no schema scripts in " << folder << "\n";
        return false;
    }
    // The commit trigger holds only the session key's digest: its source is readable by every attachment.
    // It leaves out the blanks around the key an attachment sets, so the digest is of the key without them.
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(semBrancosEmVolta(segredos.chaveSessao).toUtf8(), QCryptographicHash::Sha256)
            .toHex());
    out << "SET NAMES UTF8;\n";
    out << "CREATE DATABASE " << quoted(target) << " USER " << quoted(segredos.usuarioDono)
        << " PAGE_SIZE 16384 DEFAULT CHARACTER SET WIN1252;\n";
    for (const QString& name : scripts) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            err << "cannot read " << file.fileName() << "\n";
            return false;
        }
        QString text = QString::fromUtf8(file.readAll());
        text.replace(QStringLiteral("${CHAVE_SESSAO_SHA256}"), digest);
        text.replace(QStringLiteral("${USUARIO_BANCO}"), insideDoubleQuotes(segredos.usuarioBanco));
        out << "\n/* " << name << " */\n" << text << "\nCOMMIT;\n";
    }
    // The objects of every script, whatever its place in the order.
    out << "EXECUTE PROCEDURE CONCEDE_DIREITOS;\nCOMMIT;\n";
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    const QString secretsFile = option(args, QStringLiteral("--segredos"));
    if (args.isEmpty() || args.last().startsWith(QStringLiteral("--")) || secretsFile.isEmpty()) {
        err << "usage: vorn-criabanco --segredos SECRETS [--schema DIR] FILE\n";
        return 2;
    }
    const QString target = QFileInfo(args.last()).absoluteFilePath();
    if (QFile::exists(target)) {
        err << target << " already exists\n";
        return 1;
    }
    QDir().mkpath(QFileInfo(target).absolutePath());
    const std::optional<Segredos> segredos = secrets(secretsFile, err);
    if (!segredos)
        return 1;

    QTemporaryFile script;
    if (!script.open()) {
        err << "cannot write a temporary script\n";
        return 1;
    }
    QTextStream out(&script);
    if (!buildScript(target, schemaFolder(args), *segredos, out, err))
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
