// The item catalogue with 100,000 items: the item list's first screen, and the item pick list opened with
// a typed prefix in filter mode, each from connecting to the rows shown, against isql-fb running the same
// select on the same file; the list's first screen also against its statement fetched through the client
// library in this process and shown in a bare grid.

#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/base/IniFile.h"
#include "core/data/FiltroLista.h"
#include "core/data/ListModel.h"
#include "core/dialogs/FrmLoc.h"
#include "core/ui/WindowRegistry.h"
#include "registries/FrmItens.h"
#include "registries/LocalizaItem.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/ComparaPrimeiraTela.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Ten items begin with it ("Item 04210" of 100,000).
QString prefixo(int itens) {
    // With the reduced count of 100 rows the same sum gives 100 * 421 / 10000 = 4, so the prefix
    // is "Item 00004", which the descriptions "Item 000040" to "Item 000049" begin with: again ten
    // items.
    return QStringLiteral("Item %1").arg(itens * 421 / 10000, 5, 10, QLatin1Char('0'));
}

// Filled by isql-fb in its own process, so that this one carries no cache of the filling.
bool fill(const TestDatabase& base, int itens) {
    // The doubled quote in the literal leaves a single quote at the end of every description.
    // Codes run from 1 to the count, units cycle through four values by mod(i, 4), and the
    // barcodes are "789" followed by ten digits.
    const QByteArray script =
        "set term ^;\nexecute block as declare i integer = 0; begin while (i < " + QByteArray::number(itens) +
        ") do begin "
        "insert into itens (codigo, descricao, unidade, codigobarras, idtipo, estoquemin, estoquemax) values "
        "(:i + 1, 'Item ' || lpad(:i, 6, '0') || ' 3/4''', decode(mod(:i, 4), 0, 'UN', 1, 'CX', 2, 'KG', "
        "'PCT'), '789' || lpad(:i, 10, '0'), mod(:i, 3), 1.5, 10); i = i + 1; end end^\nset term ;^\n"
        "commit;\n";
    // A non-negative time from runMeasured is taken as the filling having worked.
    return BenchSupport::runMeasured(QStringLiteral("isql-fb"),
                                     {QStringLiteral("-q"), QStringLiteral("-user"), base.embedded().user,
                                      QStringLiteral("-role"), QStringLiteral("PROGRAMAS"), base.path()},
                                     script)
               .seconds >= 0;
}

// Runs the select through isql-fb as the same user and the PROGRAMAS role, and returns only its
// time.
double isql(const TestDatabase& base, const QByteArray& select) {
    return BenchSupport::runSeconds(QStringLiteral("isql-fb"),
                                    {QStringLiteral("-q"), QStringLiteral("-user"), base.embedded().user,
                                     QStringLiteral("-role"), QStringLiteral("PROGRAMAS"), base.path()},
                                    select);
}

// The pick list opened with the prefix typed; the rows it leaves.
int pickList(TDM& dm, const ConnectionSettings& settings, const QString& prefixo, double& seconds) {
    // The timer starts before connecting, so the figure covers the attachment, the lookup's query
    // and the drawing of the grid.
    QElapsedTimer timer;
    timer.start();
    dm.ZConnection1.open(settings);
    int left = -1;
    ScriptedUiService& ui = ScriptedUiService::install();
    // Stands in for the user at the modal pick list. It lets pending events run so that the typed
    // prefix filters the rows, then reads the time and the rows left, and returns 0 as the
    // dialog's result.
    ui.onModal([&](QDialog& dialog) {
        // The cast relies on the pick list being the only modal dialog that LocalizaItem opens,
        // which is the TFrmLoc registered in main.
        auto& loc = static_cast<TFrmLoc&>(dialog);
        QApplication::processEvents();
        // Grabbing renders the grid, so the time includes painting and not just the fetch.
        loc.DBGrid1->grab();
        seconds = timer.nsecsElapsed() / 1e9;
        left = loc.DataSource1->rowCount();
        return 0;
    });
    // If no modal dialog runs, left stays -1 and the check in main fails.
    LocalizaItem::executa(prefixo);
    // Closing the attachment here makes each turn pay for connecting again.
    dm.ZConnection1.close();
    return left;
}

} // namespace

int main(int argc, char** argv) {
    BenchSupport::prepareEnvironment();
    QApplication app(argc, argv);
    TestDatabase base;
    const int itens = BenchSupport::rows(100000, 100);
    if (!fill(base, itens))
        return 1;
    QTemporaryDir folder;
    // The ini file is written under the temporary folder, and its Filtrar flag puts the pick list
    // in filter mode before it is opened.
    DM1::Caminho = folder.path() + QLatin1Char('/');
    DM1::Modulo = QStringLiteral("MIREL");
    DM1::CampoPadrao = QStringLiteral("Item");
    IniFile ini(DM1::arquivoIni());
    ini.writeBool(QStringLiteral("Config"), QStringLiteral("Filtrar"), true);
    ini.save();
    TDM dm;
    // Registered under this name so that the pick list can be created through the window registry.
    WindowRegistry::instance().registra<TFrmLoc>(QStringLiteral("FrmLoc"));

    ComparaPrimeiraTela tela(dm, base.embedded(), [] { return std::make_unique<TFrmItens>(); });
    // Reads as many first rows as the window read, with the same columns of the citens view.
    auto listaIsql = [&] {
        return isql(base, "select first " + QByteArray::number(tela.rows()) +
                              " id, codigo, codigobarras, descricao, tipo, grupo, unidade, localizacao, "
                              "aplicacao, estoquemax, estoquemin from citens;\n");
    };
    const std::vector<double> seconds =
        BenchSupport::inTurns({[&] { return tela.janela(); }, [&] { return tela.crua(); }, listaIsql});
    BenchSupport::report(QStringLiteral("item list's first screen (%1 rows read) of %2 items, against its "
                                        "statement fetched in this process and shown in a bare grid")
                             .arg(tela.rows())
                             .arg(itens),
                         seconds[0], seconds[1], 1.5);
    BenchSupport::report(
        QStringLiteral("item list's first screen (%1 rows read) of %2 items, against isql-fb")
            .arg(tela.rows())
            .arg(itens),
        seconds[0], seconds[2], 2.0);

    // The pick list's own statement, ended with a semicolon so that isql-fb runs it.
    const QByteArray select = LocalizaItem::Consulta.toUtf8() + ";\n";
    int left = 0;
    BenchSupport::reportAlternating(
        QStringLiteral("item pick list of %1 items filtered by a typed prefix, against isql-fb running its "
                       "select")
            .arg(itens),
        [&] {
            double seconds = 0;
            left = pickList(dm, base.embedded(), prefixo(itens), seconds);
            return seconds;
        },
        [&] { return isql(base, select); }, 1.0);
    // The windows are destroyed before the QApplication goes out of scope.
    WindowRegistry::instance().destroiTodas();
    if (left != 10)
        QTextStream(stderr) << "the prefix should leave 10 items, it left " << left << "\n";
    return BenchSupport::exitCode(left == 10);
}
