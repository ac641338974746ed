// The pick list over 100,000 rows: connecting, opening the list and typing one key in filter mode, up to
// the filtered grid, against isql-fb running the same filtered select on the same file. The rows are
// a table of the benchmark's own (fichas), beside the schema's.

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

// Opens the list the way a lookup does and types the key; the number of rows left.
int pickList(TDM& dm, const ConnectionSettings& settings, double& seconds) {
    QElapsedTimer timer;
    timer.start();
    dm.ZConnection1.open(settings);
    TFrmLoc loc;
    loc.SQL =
        QStringLiteral("select id, nome as \"Nome\", cidade as \"Cidade\", valor as \"Valor\" from fichas "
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

    const int rows = BenchSupport::rows(100000, 100);
    TDM dm;
    dm.ZConnection1.open(base.embedded());
    dm.ZConnection1.exec(QStringLiteral("create table fichas (id bigint primary key, nome varchar(60), "
                                        "cidade varchar(40), valor numeric(15,2))"));
    dm.ZConnection1.exec(
        QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                       "insert into fichas values (:i + 4294967296, 'Cliente ' || lpad(:i, 6, '0'), "
                       "'Cidade ' || mod(:i, 97), :i * 0.25); i = i + 1; end end")
            .arg(rows));
    const int expected =
        dm.ZConnection1.scalar(QStringLiteral("select count(*) from fichas where nome containing '7'"))
            .toInt();
    dm.ZConnection1.close();

    const QByteArray input =
        "select id, nome, cidade, valor from fichas where nome containing '7' order by nome;\n";
    const QStringList isqlArgs{QStringLiteral("-q"),    QStringLiteral("-user"),     base.embedded().user,
                               QStringLiteral("-role"), QStringLiteral("PROGRAMAS"), base.path()};
    bool same = true;
    BenchSupport::reportAlternating(
        QStringLiteral("pick list on %1 rows and one filter key (%2 rows left), against isql-fb")
            .arg(rows)
            .arg(expected),
        [&] {
            double seconds = 0;
            same = same && pickList(dm, base.embedded(), seconds) == expected;
            return seconds;
        },
        [&] { return BenchSupport::runSeconds(QStringLiteral("isql-fb"), isqlArgs, input); }, 1.0);
    if (!same)
        QTextStream(stderr) << "the filtered list does not hold the rows of the select\n";
    return BenchSupport::exitCode(same);
}
