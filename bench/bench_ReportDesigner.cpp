// The report designer on a table of 1,000,000 rows: choosing it in the wizard's table box (its fields
// listed) against the same table empty, and "Exibir dados" on it until its first screen is painted and it
// takes input again, against the same first screen fetched and painted in the process; its count, on a
// line of its own, against the same count run in the process.

#include "core/base/DM1.h"
#include "core/data/ConsultaLeitura.h"
#include "core/data/Database.h"
#include "core/data/FiltroLista.h"
#include "core/data/ListModel.h"
#include "core/data/ResultadoLeitura.h"
#include "core/dialogs/FrmExibeDados.h"
#include "core/dialogs/JanelasComuns.h"
#include "core/ui/DialogoPadrao.h"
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
#include <QLabel>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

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

// Whether the grid's first screen was painted and the window's loop then took input again: a paint of
// the grid's viewport, then a queued call run.
bool primeiraTela(QTableView& grade) {
    struct Pintura : QObject {
        bool pintou = false;
        bool eventFilter(QObject*, QEvent* evento) override {
            pintou = pintou || evento->type() == QEvent::Paint;
            return false;
        }
    } pintura;
    grade.viewport()->installEventFilter(&pintura);
    const bool pintou = QTest::qWaitFor([&] { return pintura.pintou; }, 30000);
    grade.viewport()->removeEventFilter(&pintura);
    bool respondeu = false;
    QMetaObject::invokeMethod(
        &grade, [&] { respondeu = true; }, Qt::QueuedConnection);
    return pintou && QTest::qWaitFor([&] { return respondeu; }, 30000) && grade.model()->rowCount() > 0;
}

// The baseline: the same rows read as a grid scrolls, through the same attachment, shown in a plain
// grid until its first screen is painted and it takes input again.
double telaDireta(Database& db, const QString& sql) {
    QElapsedTimer timer;
    timer.start();
    Database& leitura = db.leitura();
    ListModel dados;
    dados.setQuery(QSqlQuery(new ResultadoLeitura(
        leitura.handle().driver(),
        std::make_unique<ConsultaLeitura>(leitura, sql, ConsultaLeitura::Comandos::SoConsultas))));
    FiltroLista filtro;
    filtro.setLista(&dados);
    QWidget janela;
    janela.resize(800, 497);
    QTableView* grade = DialogoPadrao::grade(&janela, filtro);
    grade->resize(janela.size());
    janela.show();
    const bool pronta = primeiraTela(*grade);
    return pronta ? double(timer.nsecsElapsed()) / 1e9 : -1.0;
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
        QStringLiteral("\"Exibir dados\" on 1,000,000 rows until its first screen is painted and it answers "
                       "input, against the same first screen fetched and painted in the process"),
        [&] {
            double segundos = -1.0;
            QElapsedTimer timer;
            ui.onModal([&](QDialog& janela) {
                if (primeiraTela(*static_cast<TFrmExibeDados&>(janela).DBGrid1))
                    segundos = double(timer.nsecsElapsed()) / 1e9;
                return 0;
            });
            timer.start();
            ExibeConsulta::exibe(db, sql);
            return segundos;
        },
        [&] { return telaDireta(db, sql); }, 1.5, 11);
    BenchSupport::reportAlternating(
        QStringLiteral("\"Exibir dados\" on 1,000,000 rows until its count shows, against the same count "
                       "run in the process"),
        [&] {
            double segundos = -1.0;
            QElapsedTimer timer;
            ui.onModal([&](QDialog& janela) {
                auto* contagem = static_cast<TFrmExibeDados&>(janela).Label1;
                if (QTest::qWaitFor([&] { return !contagem->text().isEmpty(); }, 60000) &&
                    contagem->text().startsWith(QString::number(linhas) + QLatin1Char(' ')))
                    segundos = double(timer.nsecsElapsed()) / 1e9;
                return 0;
            });
            timer.start();
            ExibeConsulta::exibe(db, sql);
            return segundos;
        },
        [&] {
            QElapsedTimer timer;
            timer.start();
            ConsultaLeitura contagem(db.leitura(),
                                     QStringLiteral("select count(*) from (") + sql + QStringLiteral("\n)"));
            return contagem.proxima() && contagem.valor(0).toInt() == linhas
                       ? double(timer.nsecsElapsed()) / 1e9
                       : -1.0;
        },
        1.5, 5);
    WindowRegistry::instance().destroiTodas();
    return BenchSupport::exitCode(true);
}
