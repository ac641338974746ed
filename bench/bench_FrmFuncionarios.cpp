// The employee list of an institution with 100,000 employees (its view joins departments, positions,
// salary levels and cities): from connecting to its first screen drawn, against the window's own
// statement with its first screen fetched through the client library in this process and shown in a
// bare grid, and against isql-fb fetching the same first rows of that statement from the same file.

#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "registries/FrmFuncionarios.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/ComparaPrimeiraTela.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

// Filled by isql-fb in its own process, so that this one carries no cache of the filling: institution 1
// with 40 departments, 25 positions and the employees spread over them.
bool fill(const TestDatabase& base, int employees) {
    const QByteArray script =
        "insert into instituicoes (id, codigo, razao, nome) values (1, 1, 'Prefeitura', 'Prefeitura');\n"
        "set term ^;\nexecute block as declare i integer = 1; declare d integer; declare c integer; begin\n"
        "while (i <= 40) do begin insert into departamentos (idinstituicao, codigo, descricao) values (1, "
        ":i, 'Departamento ' || :i); i = i + 1; end\n"
        "i = 1; while (i <= 25) do begin insert into tipo_cargo (idinstituicao, descricao) values (1, 'Cargo "
        "' || :i); i = i + 1; end\n"
        "select min(id) from departamentos into :d; select min(id) from tipo_cargo into :c;\n"
        "i = 1; while (i <= " +
        QByteArray::number(employees) +
        ") do begin insert into funcionarios (idinstituicao, codigo, nome, cpf, telefone, iddepartamento, "
        "idtipocargo, codcidade) values (1, :i, 'Funcionário ' || :i, lpad(:i, 11, '0'), "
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
    const int employees = BenchSupport::rows(100000, 100);
    if (!fill(base, employees))
        return 1;

    TDM dm;
    ComparaPrimeiraTela tela(dm, base.embedded(), [] { return std::make_unique<TFrmFuncionarios>(); });
    tela.setFirstColumn(QStringLiteral("nome"));
    auto isql = [&] {
        return BenchSupport::runMeasured(QStringLiteral("isql-fb"),
                                         {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                          QStringLiteral("-user"), base.embedded().user,
                                          QStringLiteral("-role"), QStringLiteral("PROGRAMAS"), base.path()},
                                         tela.isqlScript())
            .seconds;
    };
    const std::vector<double> seconds =
        BenchSupport::inTurns({[&] { return tela.janela(); }, [&] { return tela.crua(); }, isql});
    BenchSupport::report(QStringLiteral("employee list's first screen (%1 rows read) of %2 employees against "
                                        "its statement fetched in this process and shown in a bare grid")
                             .arg(tela.rows())
                             .arg(employees),
                         seconds[0], seconds[1], 1.5);
    BenchSupport::report(QStringLiteral("employee list's first screen (%1 rows read) of %2 employees against "
                                        "isql-fb running its statement")
                             .arg(tela.rows())
                             .arg(employees),
                         seconds[0], seconds[2], 2.0);
    return BenchSupport::exitCode(tela.first() == QStringLiteral("Funcionário 1"));
}
