// The automatic depreciation of 100,000 assets for one month (each asset's entry of the month before is
// there), against inserting the same 100,000 rows into the same table with one plain set-based insert,
// in one transaction. Both pay the table's triggers, which keep each asset's values. The database runs
// with forced writes off, so that the figures measure the work, not the disk.

#include "assets/DepreciacaoAutomatica.h"
#include "core/data/Database.h"
#include "core/data/Transaction.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

const int bens = BenchSupport::rows(100000, 100);
const QDate inicioMes(2025, 6, 1);
const QDate hoje(2025, 6, 10);

// Institution 1 with a department, a durable good and the assets, each with its May entry.
void fill(Database& db) {
    db.exec(QStringLiteral(
        "insert into instituicoes (id, codigo, razao, nome) values (1, 1, 'Prefeitura', 'Prefeitura')"));
    db.exec(QStringLiteral(
        "insert into departamentos (id, idinstituicao, codigo, descricao) values (1, 1, 1, 'Compras')"));
    db.exec(QStringLiteral(
        "insert into itens (id, codigo, idtipo, descricao, unidade) values (1, 1, 1, 'Cadeira', 'UN')"));
    db.exec(
        QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin insert "
                       "into varudevuvu (codigo, descricao, iditem, iddepartamento, idlocalizacao, "
                       "datacadastro, dataaquisicao, valoraquisicao, valorresidual, valordepreciacaomensal, "
                       "depreciacaoautomatica, estado) values (lpad(:i, 10, '0'), 'Bem ' || :i, 1, 1, 1, "
                       "'2025-01-02', '2025-04-20', 1000, 100, 15, 'True', 1); i = i + 1; end end")
            .arg(bens));
    db.exec(QStringLiteral(
        "insert into depreciacao_varudevuvu (idvarudevuvu, data, referencia, descricao, valor) "
        "select id, '2025-05-10', '05/2025', 'Depreciação automática', 15 from varudevuvu"));
}

// The June entries go again before the other side's turn (not timed), and the versions the delete left
// behind with them, so that neither side clears up after the other.
int apagaJunho(Database& db) {
    const int escritas =
        db.scalar(QStringLiteral("select count(*) from depreciacao_varudevuvu where referencia = '06/2025'"))
            .toInt();
    db.exec(QStringLiteral("delete from depreciacao_varudevuvu where referencia = '06/2025'"));
    for (const char* tabela : {"depreciacao_varudevuvu", "varudevuvu"})
        db.scalar(QStringLiteral("select count(*) from ") + QString::fromLatin1(tabela));
    return escritas;
}

} // namespace

int main(int argc, char** argv) {
    BenchSupport::prepareEnvironment();
    QCoreApplication app(argc, argv);
    TestDatabase base;
    base.asyncWrites();
    Database db;
    db.open(base.embedded());
    fill(db);
    bool falhou = false;
    BenchSupport::reportAlternating(
        QStringLiteral("automatic depreciation of 100,000 assets for one month against one set-based insert "
                       "of the same rows"),
        [&] {
            QElapsedTimer relogio;
            relogio.start();
            int linhas = 0;
            DepreciacaoAutomatica(db, inicioMes, hoje).executa([&linhas](const QStringList& texto) {
                linhas += int(texto.size());
            });
            const double segundos = relogio.nsecsElapsed() / 1e9;
            falhou = falhou || linhas != bens || apagaJunho(db) != bens;
            return segundos;
        },
        [&] {
            QElapsedTimer relogio;
            relogio.start();
            Transaction transacao(db);
            db.exec(QStringLiteral(
                        "insert into depreciacao_varudevuvu (idvarudevuvu, data, referencia, descricao, "
                        "valor) select id, ?, '06/2025', 'Depreciação automática', "
                        "valordepreciacaomensal from varudevuvu"),
                    {hoje});
            transacao.commit();
            const double segundos = relogio.nsecsElapsed() / 1e9;
            falhou = falhou || apagaJunho(db) != bens;
            return segundos;
        },
        2.0);
    return BenchSupport::exitCode(!falhou);
}
