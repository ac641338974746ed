/*
 * Starts a program as a bare connection check. It prepares the database engine, opens the database
 * with the default user, counts the configuration rows and reports the outcome. The report goes to
 * standard output with an exit code, or into a window.
 */
#include "core/ProgramStub.h"

#include "core/AppError.h"
#include "core/Database.h"
#include "core/Seguranca.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTextStream>

namespace ProgramStub {

int run(int argc, char** argv, const QString& modulo) {
    QApplication app(argc, argv);
    app.setApplicationName(modulo);
    const QString caminho = QCoreApplication::applicationDirPath();
    Database::prepareEngine(caminho);

    ConnectionSettings settings;
    // The database sits in a BD folder beside the program's folder: a program in X/bin opens
    // X/BD/VORN.FDB.
    settings.path = QDir::cleanPath(caminho + QStringLiteral("/../BD/VORN.FDB"));
    settings.user = Seguranca::usuarioPadrao();
    settings.password = Seguranca::senhaPadrao();

    QString text;
    bool ok = false;
    try {
        Database db;
        db.open(settings);
        db.setSessionKey(Seguranca::chaveSessao());
        const QString count = db.scalar(QStringLiteral("select count(*) from configuracoes")).toString();
        text = modulo + QStringLiteral(": banco de dados conectado (") + settings.path +
               QStringLiteral("), ") + count + QStringLiteral(" configurações.");
        ok = true;
    } catch (const AppError& e) {
        text = modulo + QStringLiteral(": falha ao conectar ao banco de dados: ") + e.message();
    }
    if (app.arguments().contains(QStringLiteral("--check"))) {
        QTextStream(stdout) << text << "\n";
        // With --check no event loop runs: the exit code is 0 when connected and 1 otherwise.
        return ok ? 0 : 1;
    }
    QLabel label(text);
    label.setWindowTitle(modulo);
    label.setMargin(24);
    label.show();
    return app.exec();
}

} // namespace ProgramStub
