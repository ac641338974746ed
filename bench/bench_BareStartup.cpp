// The baseline of bench_Startup: a bare Qt program that opens the database given (as the user of the
// secrets file given) and shows an empty window, then ends. Run without a database (as scripts/bench
// does) it only says what it is.

#include "core/base/Seguranca.h"
#include "core/data/Database.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    if (argc < 3) {
        QTextStream(stdout) << "bench_BareStartup: the baseline that bench_Startup runs\n";
        return 0;
    }
    QApplication app(argc, argv);
    ConnectionSettings settings;
    settings.path = QString::fromLocal8Bit(argv[1]);
    const auto segredos = Seguranca::leSegredos(QString::fromLocal8Bit(argv[2]));
    if (!segredos)
        return 1;
    settings.user = segredos->usuarioBanco;
    settings.password = segredos->senhaBanco;
    Database db;
    db.open(settings);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Vazia"));
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
