// 100,000 tyres with 1,000,000 events: the tyre list's first screen, from connecting to the rows drawn,
// against the list's statement fetched through the client library in this process and shown in a bare
// grid, and against isql-fb fetching as many first rows of the tyre table alone from the same file. The
// status, place, retreads and markings the list shows are kept on the tyre's row, so they must cost no pass
// over the events.

#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/ui/WindowRegistry.h"
#include "fleet/FrmPneus.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/ComparaPrimeiraTela.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

constexpr int lotes = 10;

QStringList isqlArguments(const TestDatabase& base) {
    return {QStringLiteral("-q"),    QStringLiteral("-user"),     base.embedded().user,
            QStringLiteral("-role"), QStringLiteral("PROGRAMAS"), base.path()};
}

// Each tyre gets ten events that the status rule allows (installed, repaired, removed, retreaded...),
// ending installed on a place of its own among four vehicles; the database derives as it goes. Filled by
// isql-fb in its own process, in batches, so that this one carries no cache of the filling.
bool fill(const TestDatabase& base, int pneus) {
    QByteArray script =
        "insert into instituicoes (codigo, razao) values (1, 'Prefeitura');\n"
        "insert into departamentos (idinstituicao, codigo, descricao) values ((select max(id) from "
        "instituicoes), 1, 'Obras');\n"
        "set term ^;\nexecute block as declare i integer = 1; begin while (i <= 4) do begin insert into "
        "veiculos "
        "(iddepartamento, codigo, descricao, idtipomarcacao, marcacao) values ((select max(id) from "
        "departamentos), :i, 'Caminhão ' || :i, 1, 900000); i = i + 1; end end^\nset term ;^\ncommit;\n";
    const int porLote = pneus / lotes;
    for (int lote = 0; lote < lotes; ++lote) {
        script +=
            "set term ^;\nexecute block as declare i integer = " + QByteArray::number(lote * porLote) +
            "; declare p integer; declare v integer; declare e integer; declare d date; declare k integer; "
            "declare t integer; begin while (i < " +
            QByteArray::number((lote + 1) * porLote) +
            ") do begin insert into pneus (idinstituicao, codigo, marca, modelo, idtipomarcacao) values "
            "((select max(id) from instituicoes), lpad(:i + 1, 8, '0'), 'Marca ' || mod(:i, 7), 'Modelo ' "
            "|| mod(:i, 11), 1) returning id into p; v = (select min(id) from veiculos) + mod(:i, 4); "
            "e = :i / 4 + 1; d = date '2020-01-01'; k = 0; while (k < 10) do begin "
            "t = decode(k, 0, 1, 1, 3, 2, 2, 3, 4, 4, 1, 5, 2, 6, 4, 7, 3, 8, 3, 1); "
            "insert into historico_pneu (idpneu, data, idtipo, idveiculo, marcacao, eixo, lado, roda, "
            "valor, descricao) values (:p, :d + :k, :t, iif(:t <= 3, :v, null), 1000 * :k, iif(:t <= 3, "
            ":e, 0), iif(:t <= 3, 1, 0), iif(:t <= 3, 1, 0), 10, 'Evento ' || :k); k = k + 1; end "
            "i = i + 1; end end^\nset term ;^\ncommit;\n";
    }
    return BenchSupport::runMeasured(QStringLiteral("isql-fb"), isqlArguments(base), script).seconds >= 0;
}

} // namespace

int main(int argc, char** argv) {
    BenchSupport::prepareEnvironment();
    QApplication app(argc, argv);
    TestDatabase base;
    base.asyncWrites();
    QElapsedTimer filling;
    filling.start();
    const int pneus = BenchSupport::rows(100000, 100);
    if (!fill(base, pneus))
        return 1;
    QTextStream(stdout) << "filled in " << filling.elapsed() / 1000.0 << " s\n";
    QTemporaryDir folder;
    DM1::Caminho = folder.path() + QLatin1Char('/');
    DM1::Modulo = QStringLiteral("TAVON");
    TDM dm;
    dm.ZConnection1.open(base.embedded());
    DM1::IDInstituicao = dm.ZConnection1.scalar(QStringLiteral("select max(id) from instituicoes")).toInt();
    const int eventos = dm.ZConnection1.scalar(QStringLiteral("select count(*) from historico_pneu")).toInt();
    const int instalados =
        dm.ZConnection1.scalar(QStringLiteral("select count(*) from pneus where status = 2")).toInt();
    dm.ZConnection1.close();

    ComparaPrimeiraTela tela(dm, base.embedded(), [] { return std::make_unique<TFrmPneus>(); });
    auto listaIsql = [&] {
        return BenchSupport::runSeconds(QStringLiteral("isql-fb"), isqlArguments(base),
                                        "select first " + QByteArray::number(tela.rows()) +
                                            " * from pneus;\n");
    };
    const std::vector<double> seconds =
        BenchSupport::inTurns({[&] { return tela.janela(); }, [&] { return tela.crua(); }, listaIsql});
    BenchSupport::report(QStringLiteral("tyre list's first screen (%1 rows read) of %2 tyres with %3 events, "
                                        "against its statement fetched in this process and shown in a bare "
                                        "grid")
                             .arg(tela.rows())
                             .arg(pneus)
                             .arg(eventos),
                         seconds[0], seconds[1], 1.5);
    BenchSupport::report(QStringLiteral("tyre list's first screen (%1 rows read) of %2 tyres with %3 events, "
                                        "against isql-fb fetching as many rows of the tyre table")
                             .arg(tela.rows())
                             .arg(pneus)
                             .arg(eventos),
                         seconds[0], seconds[2], 2.0);
    WindowRegistry::instance().destroiTodas();
    if (eventos != 10 * pneus || instalados != pneus)
        QTextStream(stderr) << "the filling should leave ten events a tyre and every tyre installed, it left "
                            << eventos << " events and " << instalados << " installed tyres\n";
    return BenchSupport::exitCode(eventos == 10 * pneus && instalados == pneus);
}
