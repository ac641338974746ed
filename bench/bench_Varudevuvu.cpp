// Saving an asset with quantity 100 (the asset, its audit row and 99 copies with the next codes, in one
// transaction) in an institution that holds 100,000 assets, against inserting the same 100 rows with a
// prepared statement in a loop, in one transaction. The database runs with forced writes off, so that the
// figures measure the work, not the disk.

#include "assets/FrmCadVarudevuvu.h"
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// Each save of the window and each run of the loop adds this many rows to varudevuvu, and the
// count check in main relies on that.
constexpr int quantidade = 100;
// Each side runs this many times, in turns; the medians are compared.
const int voltas = BenchSupport::turns(5);
const int bens = BenchSupport::rows(100000, 100);

// Institution 1 with a department, a durable good and 100,000 assets coded 0000000001 on.
void fill(Database& db) {
    db.exec(QStringLiteral(
        "insert into instituicoes (id, codigo, razao, nome) values (1, 1, 'Prefeitura', 'Prefeitura')"));
    db.exec(QStringLiteral(
        "insert into departamentos (id, idinstituicao, codigo, descricao) values (1, 1, 1, 'Compras')"));
    db.exec(QStringLiteral(
        "insert into itens (id, codigo, idtipo, descricao, unidade) values (1, 1, 1, 'Cadeira', 'UN')"));
    // One execute block inserts all the assets on the server in a loop. Each code is i left-padded
    // with zeros to ten characters, so asset 1 gets 0000000001 and asset 100000 gets 0000100000.
    db.exec(
        QStringLiteral(
            "execute block as declare i integer = 1; begin while (i <= %1) do begin insert into varudevuvu "
            "(codigo, descricao, iditem, iddepartamento, idlocalizacao, datacadastro, estado) values "
            "(lpad(:i, "
            "10, "
            "'0'), 'Bem ' || :i, 1, 1, 1, current_date, 1); i = i + 1; end end")
            .arg(bens));
}

// Opens the editor on a new row with the fields a save needs, sets the quantity spin box to 100,
// and times only Gravar. Returns the seconds, or -1 when Gravar reports failure, which main counts
// as a failed run.
double salvaComQuantidade(TFrmCadVarudevuvu& janela, ScriptedUiService& ui) {
    RecordEditor& bem = janela.editor();
    bem.openEmpty();
    bem.setValue(QStringLiteral("codigo"), TFrmCadVarudevuvu::ProximoCodigo(1));
    bem.setValue(QStringLiteral("iditem"), 1);
    bem.setValue(QStringLiteral("iddepartamento"), 1);
    bem.setValue(QStringLiteral("idlocalizacao"), 1);
    bem.setValue(QStringLiteral("datacadastro"), QDate::currentDate());
    bem.setValue(QStringLiteral("depreciacaoautomatica"), QStringLiteral("False"));
    janela.CurrencyEdit1->setValue(quantidade);
    janela.show();
    janela.DBEdit2->setText(QStringLiteral("Cadeira giratória"));
    // Scripts a Yes answer for a question asked during the save, so the run needs no user.
    ui.answer(UiService::Resposta::Sim);
    QElapsedTimer relogio;
    relogio.start();
    const bool gravou = janela.Gravar(true);
    const double segundos = relogio.nsecsElapsed() / 1e9;
    janela.hide();
    return gravou ? segundos : -1;
}

// The comparison side: the same 100 rows, coded on from the code ProximoCodigo(1) gives, inserted
// through one prepared statement inside one transaction. The timer covers beginning the
// transaction, preparing, the inserts and the commit.
double insereEmLaco(Database& db) {
    const qint64 primeiro = TFrmCadVarudevuvu::ProximoCodigo(1).toLongLong();
    QElapsedTimer relogio;
    relogio.start();
    Transaction transacao(db);
    QSqlQuery insert = db.prepare(QStringLiteral(
        "insert into varudevuvu (codigo, descricao, iditem, iddepartamento, idlocalizacao, datacadastro, "
        "depreciacaoautomatica, estado) values (?, 'Cadeira giratória', 1, 1, 1, current_date, 'False', 1)"));
    for (int i = 0; i < quantidade; ++i)
        Database::run(insert, {QString::number(primeiro + i).rightJustified(10, QLatin1Char('0'))});
    transacao.commit();
    return relogio.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    BenchSupport::prepareEnvironment();
    QApplication app(argc, argv);
    QTemporaryDir folder;
    // Points the program's folder setting at a temporary directory, ending in a slash.
    DM1::Caminho = folder.path() + QLatin1Char('/');
    DM1::Modulo = QStringLiteral("VARUDEVUVU");
    DM1::IDInstituicao = 1;
    TestDatabase base;
    base.asyncWrites();
    // Constructing the data module makes it the global DM for the rest of the run.
    TDM dm;
    dm.ZConnection1.open(base.embedded());
    fill(dm.ZConnection1);
    ScriptedUiService& ui = ScriptedUiService::install();
    // Created once, after fill, and reused by every turn of the save side.
    TFrmCadVarudevuvu janela;
    bool falhou = false;
    BenchSupport::reportAlternating(
        QStringLiteral("saving an asset with quantity 100 among 100,000 assets against 100 inserts in a "
                       "prepared loop"),
        [&] {
            const double segundos = salvaComQuantidade(janela, ui);
            // Stays true once any save has failed.
            falhou = falhou || segundos < 0;
            return segundos;
        },
        [&] { return insereEmLaco(dm.ZConnection1); }, 2.0, voltas);
    // Each turn adds 100 rows from each side. With 100,000 assets and 5 turns, the table must end
    // with 100,000 + 2 × 5 × 100 = 101,000 rows; any other count, or a failed save, gives a
    // failing exit code.
    const int total = dm.ZConnection1.scalar(QStringLiteral("select count(*) from varudevuvu")).toInt();
    return BenchSupport::exitCode(!falhou && total == bens + 2 * voltas * quantidade);
}
