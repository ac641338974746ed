// The employee list of an institution with 100,000 employees (its view joins departments, positions,
// salary levels and cities): from connecting to its first screen drawn, against isql-fb fetching the same
// first rows of the same statement from the same file.

#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "registries/FrmFuncionarios.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Filled by isql-fb in its own process, so that this one carries no cache of the filling: institution 1
// with 40 departments, 25 positions and 100,000 employees spread over them.
bool fill(const TestDatabase& base) {
    const QByteArray script =
        "insert into instituicoes (id, codigo, razao, nome) values (1, 1, 'Prefeitura', 'Prefeitura');\n"
        "set term ^;\nexecute block as declare i integer = 1; declare d integer; declare c integer; begin\n"
        "while (i <= 40) do begin insert into departamentos (idinstituicao, codigo, descricao) values (1, "
        ":i, "
        "'Departamento ' || :i); i = i + 1; end\n"
        "i = 1; while (i <= 25) do begin insert into tipo_cargo (idinstituicao, descricao) values (1, 'Cargo "
        "' || "
        ":i); i = i + 1; end\n"
        "select min(id) from departamentos into :d; select min(id) from tipo_cargo into :c;\n"
        "i = 1; while (i <= 100000) do begin insert into funcionarios (idinstituicao, codigo, nome, cpf, "
        "telefone, "
        "iddepartamento, idtipocargo, codcidade) values (1, :i, 'Funcionário ' || :i, lpad(:i, 11, '0'), "
        "'(41) 3322 ' || lpad(mod(:i, 10000), 4, '0'), :d + mod(:i, 40), :c + mod(:i, 25), 4106902); "
        "i = i + 1; end\n"
        "end^\nset term ;^\ncommit;\n";
    return BenchSupport::runMeasured(QStringLiteral("isql-fb"),
                                     {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                      QStringLiteral("-user"), base.embedded().user, QStringLiteral("-role"),
                                      QStringLiteral("PROGRAMAS"), base.path()},
                                     script)
               .seconds >= 0;
}

} // namespace

int main(int argc, char** argv) {
    BenchSupport::prepareEnvironment();
    QApplication app(argc, argv);
    QTemporaryDir folder;
    DM1::Caminho = folder.path() + QLatin1Char('/');
    DM1::Modulo = QStringLiteral("MIREL");
    DM1::IDInstituicao = 1;
    TestDatabase base;
    if (!fill(base))
        return 1;

    QElapsedTimer timer;
    timer.start();
    TDM dm;
    dm.ZConnection1.open(base.embedded());
    TFrmFuncionarios window;
    window.show();
    QApplication::processEvents();
    window.grab(); // the first screen drawn, its rows read
    const double ours = timer.nsecsElapsed() / 1e9;
    const int rows = window.list().rowCount();

    const QByteArray input =
        "select first " + QByteArray::number(rows) +
        " id, nome, departamento, cargo, cpf, telefone, ccodigo from cfuncionarios where "
        "idinstituicao = 1 order by codigo;\n";
    const BenchSupport::Run isql = BenchSupport::runMeasured(
        QStringLiteral("isql-fb"),
        {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
         base.embedded().user, QStringLiteral("-role"), QStringLiteral("PROGRAMAS"), base.path()},
        input);
    BenchSupport::report(
        QStringLiteral("employee list's first screen (%1 rows read) of 100,000 employees against isql-fb")
            .arg(rows),
        ours, isql.seconds, 2.0);
    return window.list().value(0, QStringLiteral("nome")).toString() == QStringLiteral("Funcionário 1") ? 0
                                                                                                        : 1;
}
