// The baseline of bench_Startup: a bare Qt program that opens the database given and shows an empty
// window, then ends. Run without a database (as scripts/bench does) it only says what it is.

#include "core/base/Seguranca.h"
#include "core/data/Database.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    if (argc < 2) {
        QTextStream(stdout) << "bench_BareStartup: the baseline that bench_Startup runs\n";
        return 0;
    }
    QApplication app(argc, argv);
    ConnectionSettings settings;
    settings.path = QString::fromLocal8Bit(argv[1]);
    settings.user = Seguranca::usuarioPadrao();
    settings.password = Seguranca::senhaPadrao();
    Database db;
    db.open(settings);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Vazia"));
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
