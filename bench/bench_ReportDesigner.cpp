// The report designer on a table of 1,000,000 rows: choosing it in the wizard's table box (its fields
// listed) against the same table empty, and "Exibir dados" on it until its window shows against isql-fb
// fetching the same first rows.

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/dialogs/JanelasComuns.h"
#include "core/ui/WindowRegistry.h"
#include "reports/designer/AssistenteConsulta.h"
#include "reports/designer/ExibeConsulta.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

const int linhas = BenchSupport::rows(1000000, 1000);

void criaTabelas(Database& db) {
    for (const char* tabela : {"grande", "vazia"})
        db.exec(
            QStringLiteral("create table %1 (id integer primary key, nome varchar(40), valor numeric(15,2), "
                           "dia date)")
                .arg(QLatin1String(tabela)));
    db.exec(
        QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                       "insert into grande values (:i, 'Nome ' || :i, :i / 100.0, dateadd(mod(:i, 3650) day "
                       "to date '2000-01-01')); i = i + 1; end end")
            .arg(linhas));
}

// Seconds to choose the table in the box, its fields listed in the field box.
double escolhe(AssistenteConsulta& assistente, const QString& tabela) {
    assistente.ComboBox1->setCurrentIndex(-1);
    QElapsedTimer timer;
    timer.start();
    assistente.ComboBox1->setCurrentIndex(assistente.ComboBox1->findText(tabela));
    const double segundos = double(timer.nsecsElapsed()) / 1e9;
    return assistente.ComboBox2->count() == 4 ? segundos : -1.0;
}

} // namespace

int main(int argc, char** argv) {
    BenchSupport::prepareEnvironment();
    QApplication app(argc, argv);
    TestDatabase base;
    base.asyncWrites();
    QTemporaryDir pasta;
    ScriptedUiService& ui = ScriptedUiService::install();
    Database db;
    db.open(base.embedded());
    Database::setPrincipal(&db);
    SessaoTeste::abre(db, pasta.path());
    DM1::Modulo = QStringLiteral("MIREL");
    JanelasComuns::registraTodas(WindowRegistry::instance());
    criaTabelas(db);
    const qint64 id = db.scalar(QStringLiteral("insert into relatorios (titulo, modulo) values ('Grande', "
                                               "'MIREL') returning id"))
                          .toLongLong();

    AssistenteConsulta assistente;
    assistente.abre(id);
    BenchSupport::reportAlternating(
        QStringLiteral(
            "choosing a table of 1,000,000 rows in the wizard's table box, against the same table empty"),
        [&] { return escolhe(assistente, QStringLiteral("GRANDE")); },
        [&] { return escolhe(assistente, QStringLiteral("VAZIA")); }, 1.2, 21);

    const QString sql = QStringLiteral("select id, nome, valor, dia from grande");
    BenchSupport::reportAlternating(
        QStringLiteral(
            "\"Exibir dados\" on 1,000,000 rows until its window shows, against isql-fb fetching the "
            "first 100 rows"),
        [&] {
            bool mostrou = false;
            ui.onModal([&](QDialog&) {
                mostrou = true;
                return 0;
            });
            QElapsedTimer timer;
            timer.start();
            ExibeConsulta::exibe(db, sql);
            const double segundos = double(timer.nsecsElapsed()) / 1e9;
            return mostrou ? segundos : -1.0;
        },
        [&] {
            return BenchSupport::runIsql(base, "select first 100 id, nome, valor, dia from grande;\n")
                .seconds;
        },
        1.0);
    WindowRegistry::instance().destroiTodas();
    return BenchSupport::exitCode(true);
}
