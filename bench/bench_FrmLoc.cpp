// The pick list over 100,000 rows: connecting, opening the list and typing one key in filter mode, up to
// the filtered grid, against isql-fb running the same filtered select on the same file.

#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/base/IniFile.h"
#include "core/data/FiltroLista.h"
#include "core/dialogs/FrmLoc.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

constexpr int rows = 100000;
constexpr int runs = 3;

// Opens the list the way a lookup does and types the key; the number of rows left.
int pickList(TDM& dm, const ConnectionSettings& settings, double& seconds) {
    QElapsedTimer timer;
    timer.start();
    dm.ZConnection1.open(settings);
    TFrmLoc loc;
    loc.SQL =
        QStringLiteral("select id, nome as \"Nome\", cidade as \"Cidade\", valor as \"Valor\" from clientes "
                       "order by nome");
    loc.show();
    loc.Edit1->setText(QStringLiteral("7"));
    QApplication::processEvents();
    seconds = timer.nsecsElapsed() / 1e9;
    const int left = loc.DataSource1->rowCount();
    loc.reject();
    dm.ZConnection1.close();
    return left;
}

} // namespace

int main(int argc, char** argv) {
    BenchSupport::prepareEnvironment();
    QApplication app(argc, argv);
    TestDatabase base;
    QTemporaryDir folder;
    DM1::Caminho = folder.path() + QLatin1Char('/');
    DM1::Modulo = QStringLiteral("MIREL");
    IniFile ini(DM1::arquivoIni());
    ini.writeBool(QStringLiteral("Config"), QStringLiteral("Filtrar"), true);
    ini.save();

    TDM dm;
    dm.ZConnection1.open(base.embedded());
    dm.ZConnection1.exec(QStringLiteral("create table clientes (id bigint primary key, nome varchar(60), "
                                        "cidade varchar(40), valor numeric(15,2))"));
    dm.ZConnection1.exec(
        QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                       "insert into clientes values (:i + 4294967296, 'Cliente ' || lpad(:i, 6, '0'), "
                       "'Cidade ' || mod(:i, 97), :i * 0.25); i = i + 1; end end")
            .arg(rows));
    const int expected =
        dm.ZConnection1.scalar(QStringLiteral("select count(*) from clientes where nome containing '7'"))
            .toInt();
    dm.ZConnection1.close();

    const QByteArray input =
        "select id, nome, cidade, valor from clientes where nome containing '7' order by nome;\n";
    const QStringList isqlArgs{QStringLiteral("-q"),    QStringLiteral("-user"),     base.embedded().user,
                               QStringLiteral("-role"), QStringLiteral("PROGRAMAS"), base.path()};
    double ours = 1e9;
    double baseline = 1e9;
    bool same = true;
    for (int run = 0; run < runs; ++run) {
        baseline = std::min(baseline, BenchSupport::runSeconds(QStringLiteral("isql-fb"), isqlArgs, input));
        double seconds = 0;
        same = same && pickList(dm, base.embedded(), seconds) == expected;
        ours = std::min(ours, seconds);
    }
    BenchSupport::report(
        QStringLiteral("pick list on 100,000 rows and one filter key (%1 rows left), against isql-fb")
            .arg(expected),
        ours, baseline, 2.0);
    if (!same)
        QTextStream(stderr) << "the filtered list does not hold the rows of the select\n";
    return same ? 0 : 1;
}
