// A CSV export of 1,000,000 rows of ten columns (integers, money, dates, texts holding the separator),
// against isql-fb writing the same select into a file: time, and the memory the export adds to the
// started program against isql-fb's whole process.

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"
#include "transfer/FuncExportacao.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QByteArray consulta =
    "select id, codigo, quantidade, valor, total, emissao, registro, nome, obs, situacao "
    "from grande";

// Filled by isql-fb in its own process, so that this one carries no cache of the filling.
bool fill(const TestDatabase& base) {
    const QByteArray script =
        "create table grande (id integer, codigo bigint, quantidade integer, valor numeric(18,2), "
        "total numeric(18,2), emissao date, registro timestamp, nome varchar(60), obs varchar(80), "
        "situacao varchar(10));\ncommit;\nset term ^;\nexecute block as declare i integer = 0; begin "
        "while (i < " +
        QByteArray::number(BenchSupport::rows(1000000)) +
        ") do begin insert into grande values (:i, :i * 1000, mod(:i, 97), :i * 0.25, "
        ":i * 1.5, dateadd(mod(:i, 3650) day to date '2015-01-01'), dateadd(:i second to timestamp "
        "'2020-01-01 08:00'), 'Registro ' || :i || ';parte', 'Obs;' || :i || ';fim', 'Ativo'); i = i + 1; "
        "end end^\nset term ;^\ncommit;\n";
    return BenchSupport::runIsql(base, script).seconds >= 0;
}

} // namespace

int main(int argc, char** argv) {
    BenchSupport::prepareEnvironment();
    QApplication app(argc, argv);
    TestDatabase base;
    if (!fill(base))
        return 1;
    QTemporaryDir pasta;
    ScriptedUiService& ui = ScriptedUiService::install();

    const double started = BenchSupport::peakMemoryMiB();
    QElapsedTimer timer;
    timer.start();
    Database db;
    db.open(base.embedded());
    Database::setPrincipal(&db);
    SessaoTeste::abre(db, pasta.path());
    const QVariant id = db.scalar(QStringLiteral("insert into exportacoes (modulo, descricao, idtipoarquivo, "
                                                 "nomearquivo, separador) values ('MIREL', 'Grande', 2, "
                                                 "'grande', ';') returning id"));
    db.exec(QStringLiteral("insert into itens_exportacao (idexportacao, ordem, descricao, sql) values (?, 1, "
                           "'Grande', ?)"),
            {id, QString::fromLatin1(consulta)});
    timer.restart();
    const int falhas = FuncExportacao::ExecutaExportacao(false, id.toLongLong(), pasta.path());
    const double ours = timer.nsecsElapsed() / 1e9;
    const double ourMemory = BenchSupport::peakMemoryMiB() - started;
    db.close();

    const QString saida = pasta.filePath(QStringLiteral("isql.txt"));
    const QByteArray input = "output " + QFile::encodeName(saida) + ";\n" + consulta + ";\noutput;\n";
    const BenchSupport::Run isql = BenchSupport::runIsql(base, input);
    BenchSupport::report(QStringLiteral("CSV export of 1,000,000 rows of ten columns against isql-fb writing "
                                        "the same select to a file (%1 MB against %2 MB)")
                             .arg(QFileInfo(pasta.filePath(QStringLiteral("grande.csv"))).size() >> 20)
                             .arg(QFileInfo(saida).size() >> 20),
                         ours, isql.seconds, 1.5);
    BenchSupport::reportMemory(QStringLiteral("memory the export added to the started program, against "
                                              "isql-fb's whole process"),
                               ourMemory, isql.peakMiB, 2.0);
    for (const QString& texto : ui.texts())
        qWarning("%s", qPrintable(texto));
    return BenchSupport::exitCode(falhas == 0);
}
