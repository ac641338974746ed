// The work on the whole database with 1,000,000 rows, by the engine in this process: a backup through the
// backup window (its job, once its start delay has passed) against gbak -b of the same database, the
// restore routine (restore into a copy, shutdown, swap, reconnect) against gbak -c -v of the same backup
// into a new file, and an alteration script of 1,000 blocks run by its window against isql-fb -i of the
// same script.
// The restore window shows the restore's log and takes its closing line as the proof that it ended, so the
// routine's restore writes the log: gbak -c -v writes the same lines. Writing them costs gbak itself about
// a tenth of the restore (a look-up in the message file for every line), so gbak -c, which writes none, is
// shown beside it with the same goal.
// The whole run is held to the processor it starts on, and so is every program it starts: on a virtual
// machine the processors differ in speed (the same gbak takes 1.35 s on some and 1.95 s on others, and
// which one a fresh process lands on is chance), so each side gets the same one.

#include "core/app/Backup.h"
#include "core/app/FrmAlteraBanco.h"
#include "core/app/FrmBackupRestaura.h"
#include "core/app/Manutencao.h"
#include "core/app/Pacotes.h"
#include "core/base/DM1.h"
#include "core/base/Seguranca.h"
#include "core/base/Win1252.h"
#include "core/data/Database.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/ProgramaConectado.h"
#include "tests/support/ScriptedUiService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <memory>
#include <sched.h>

namespace {

const int linhas = BenchSupport::rows(1000000, 1000);
const int blocos = BenchSupport::rows(1000, 10);
// The same gbak run takes from 1.3 to 2 s from one turn to the next on a virtual machine (where its
// thread lands decides): the figures for the whole database take more turns to settle.
constexpr int turns = 9;

bool enche(const TestDatabase& base) {
    const QByteArray script =
        "create table grande (id integer primary key, nome varchar(60), valor numeric(18,2));\ncommit;\n"
        "set term ^;\nexecute block as declare i integer = 0; begin while (i < " +
        QByteArray::number(linhas) +
        ") do begin insert into grande values (:i, 'Registro ' || :i, :i * 0.25); i = i + 1; end end^\n"
        "set term ;^\ncommit;\n";
    return BenchSupport::runIsql(base, script).seconds >= 0;
}

// A window run by the scripted service until it closes by itself.
ScriptedUiService::ModalHandler ateFechar(const std::function<void(QDialog&)>& inicio = {}) {
    return [inicio](QDialog& janela) {
        if (inicio)
            inicio(janela);
        // As the dialog's own loop does: sleeps until an event comes, where polling with a timeout
        // would spin and take the processor from the job being measured.
        QEventLoop laco;
        QObject::connect(&janela, &QDialog::finished, &laco, &QEventLoop::quit);
        if (janela.isVisible())
            laco.exec();
        return janela.result();
    };
}

// The backup window waits 200 ms after it shows before its job starts, so that the user sees it open;
// the job is what is compared with gbak, so that wait is measured and taken out.
ScriptedUiService::ModalHandler ateFecharSemEspera(double& espera) {
    return ateFechar([&espera](QDialog& janela) {
        auto* timer = janela.findChild<QTimer*>(QStringLiteral("Timer1"));
        auto relogio = std::make_shared<QElapsedTimer>();
        relogio->start();
        espera = 0;
        QObject::connect(
            timer, &QTimer::timeout, &janela, [&espera, relogio] { espera = relogio->nsecsElapsed() / 1e9; },
            Qt::SingleShotConnection);
    });
}

QStringList script(int inicio) {
    QStringList texto;
    for (int i = 0; i < blocos; ++i)
        texto << QStringLiteral("UPDATE grande SET valor = valor + 1 WHERE id = %1;").arg(inicio + i)
              << QStringLiteral("INSERT INTO pessoas VALUES (%1, 'bloco');").arg(inicio + i + 10)
              << QStringLiteral("COMMIT;");
    return texto;
}

double alteracao(ScriptedUiService& ui, const TestDatabase& base, const QString& pasta, int inicio) {
    const QString origem = pasta + QStringLiteral("/MIREL.sql");
    QFile arquivo(origem);
    if (!arquivo.open(QIODevice::WriteOnly))
        return -1;
    arquivo.write(Win1252::fromUnicode(script(inicio).join(QStringLiteral("\r\n"))));
    arquivo.close();
    const QString pacote = Pacotes::NomePacote(origem);
    Pacotes::CompactaArquivo(origem, pacote, true);
    QElapsedTimer timer;
    timer.start();
    TFrmAlteraBanco janela;
    janela.Arquivo = pacote;
    ui.onModal(ateFechar([&janela](QDialog&) { janela.Timer1Timer(); }));
    ui.executaModal(janela);
    const double segundos = timer.nsecsElapsed() / 1e9;
    // Only a script whose every block ran counts: a block that failed fast would flatter the figure.
    Database conferencia(QStringLiteral("conferencia"));
    conferencia.open(base.owner());
    const int inseridas = conferencia
                              .scalar(QStringLiteral("select count(*) from pessoas where id between ? and ?"),
                                      {inicio + 10, inicio + blocos + 9})
                              .toInt();
    return janela.Executou && inseridas == blocos ? segundos : -1;
}

double isql(const TestDatabase& base, int inicio) {
    return BenchSupport::runIsql(base, script(inicio).join(QLatin1Char('\n')).toUtf8()).seconds;
}

} // namespace

int main(int argc, char** argv) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
    BenchSupport::prepareEnvironment();
    QApplication app(argc, argv);
    ScriptedUiService& ui = ScriptedUiService::install();
    WindowRegistry::instance().registra<TFrmBackupRestaura>(QStringLiteral("FrmBackupRestaura"));
    auto programa = std::make_unique<ProgramaConectado>();
    TestDatabase& base = programa->base();
    base.asyncWrites();
    if (!enche(base))
        return 1;
    programa->conecta(base.embedded());
    const QString pasta = base.folder();
    const QString dono = Seguranca::usuarioDono();

    BenchSupport::reportAlternating(
        QStringLiteral("backup of 1,000,000 rows through the backup window, against gbak -b"),
        [&] {
            double espera = 0;
            ui.onModal(ateFecharSemEspera(espera));
            QElapsedTimer timer;
            timer.start();
            Backup::GeraBackupBanco(pasta + QStringLiteral("/janela.fbk"), false);
            return timer.nsecsElapsed() / 1e9 - espera;
        },
        [&] {
            QFile::remove(pasta + QStringLiteral("/gbak.fbk"));
            return BenchSupport::runSeconds(
                QStringLiteral("gbak"),
                {QStringLiteral("-b"), QStringLiteral("-user"), dono, base.path(), pasta + "/gbak.fbk"});
        },
        1.1, turns);

    const QString backup = pasta + QStringLiteral("/janela.fbk");
    const auto gbak = [&](const QStringList& opcoes) {
        QFile::remove(pasta + QStringLiteral("/gbak.fdb"));
        return BenchSupport::runSeconds(
            QStringLiteral("gbak"),
            opcoes + QStringList{QStringLiteral("-user"), dono, backup, pasta + "/gbak.fdb"});
    };
    const auto restaura = [&] {
        double espera = 0;
        ui.onModal(ateFecharSemEspera(espera));
        QElapsedTimer timer;
        timer.start();
        const bool restaurado = Manutencao::RestauraBanco(backup, false);
        return restaurado ? timer.nsecsElapsed() / 1e9 - espera : -1;
    };
    const std::vector<double> restauracao =
        BenchSupport::inTurns({restaura,
                               [&] {
                                   return gbak({QStringLiteral("-c"), QStringLiteral("-v")});
                               },
                               [&] { return gbak({QStringLiteral("-c")}); }},
                              turns);
    const QString rotina =
        QStringLiteral("restore routine of the same backup (copy, shutdown, swap, reconnect)");
    const QString vezes =
        QStringLiteral(" (median of %1 runs each, in turns)").arg(BenchSupport::turns(turns));
    BenchSupport::report(rotina + QStringLiteral(", against gbak -c -v, which writes the same log") + vezes,
                         restauracao[0], restauracao[1], 1.1);
    BenchSupport::report(QStringLiteral("the same, against gbak -c, which writes no log") + vezes,
                         restauracao[0], restauracao[2], 1.1);

    int inicio = 0;
    BenchSupport::reportAlternating(
        QStringLiteral("alteration script of 1,000 blocks through its window, against isql-fb -i"),
        [&] { return alteracao(ui, base, pasta, inicio += 2 * blocos); },
        [&] { return isql(base, inicio += 2 * blocos); }, 1.5, 5);
    programa.reset();
    WindowRegistry::instance().destroiTodas();
    return BenchSupport::exitCode(true);
}
