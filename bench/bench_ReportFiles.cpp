// Importing a report file of 500 objects and 5,000 property rows (pictures among them), renaming
// included, against inserting the same rows with prepared statements in one transaction.

#include "core/app/Pacotes.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/Transaction.h"
#include "reports/designer/ArquivosRelatorio.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

constexpr int objetos = 500;
constexpr int propriedadesPorObjeto = 10;
// The object types in turn (band, label, image) and the properties each object gets.
const QList<int> tiposObjeto{1, 5, 12};
const QList<int> tiposPropriedade{33, 9, 17, 18, 20, 22, 28, 31, 53, 38};

struct Linha {
    int tipo;
    QByteArray valor;
};

// The properties of object n, its parent and holder naming earlier objects; images carry a picture.
QList<Linha> propriedades(int n) {
    QList<Linha> lista;
    for (const int tipo : tiposPropriedade) {
        QByteArray valor;
        if (tipo == 33 || tipo == 53)
            valor = "Objeto" + QByteArray::number(n / 2);
        else if (tipo == 38)
            valor = tiposObjeto.at(n % 3) == 12 ? QByteArray(20000, '\x81') : QByteArray("0");
        else
            valor = QByteArray::number(n * tipo);
        lista.append({tipo, valor});
    }
    return lista;
}

// The report written with prepared statements in one transaction: the baseline, and the fixture.
double insere(Database& db, const QString& modulo) {
    QElapsedTimer timer;
    timer.start();
    Transaction transacao(db);
    const QVariant id =
        db.scalar(QStringLiteral("insert into relatorios (titulo, menu, submenu, sql, cabecalho, "
                                 "modulo) values ('Grande', 'Itens', '', 'select 1 from "
                                 "rdb$database', 'True', ?) returning id"),
                  {modulo});
    QSqlQuery objeto = db.prepare(QStringLiteral(
        "insert into relobjetos (idrelatorio, idtipo, ordem, nome) values (?, ?, ?, ?) returning id"));
    QSqlQuery propriedade =
        db.prepare(QStringLiteral("insert into relpropriedades (idobjeto, idtipo, valor) values (?, ?, ?)"));
    for (int n = 0; n < objetos; ++n) {
        Database::run(objeto, {id, tiposObjeto.at(n % 3), n, QStringLiteral("Objeto%1").arg(n)});
        objeto.next();
        const QVariant idObjeto = objeto.value(0);
        for (const Linha& p : propriedades(n))
            Database::run(propriedade, {idObjeto, p.tipo, p.valor});
    }
    transacao.commit();
    return timer.elapsed() / 1000.0;
}

void limpa(Database& db, const QString& modulo) {
    db.exec(QStringLiteral("delete from relatorios where modulo = ?"), {modulo});
}

} // namespace

int main(int argc, char** argv) {
    BenchSupport::prepareEnvironment();
    QApplication app(argc, argv);
    TestDatabase base;
    base.asyncWrites();
    QTemporaryDir pasta;
    ScriptedUiService::install();
    Database db;
    db.open(base.embedded());
    Database::setPrincipal(&db);
    SessaoTeste::abre(db, pasta.path());

    DM1::Modulo = QStringLiteral("MIREL");
    insere(db, DM1::Modulo);
    const qint64 id =
        db.scalar(QStringLiteral("select id from relatorios where modulo = 'MIREL' and titulo = 'Grande'"))
            .toLongLong();
    const QString arquivo = pasta.filePath(QStringLiteral("Grande.rel"));
    if (!ArquivosRelatorio::ExportaRelatorio(id, arquivo))
        return 1;
    const QString pacote = Pacotes::NomePacote(arquivo);

    const QString destino = QStringLiteral("TAVON");
    BenchSupport::reportAlternating(
        QStringLiteral("import of a report file of 500 objects and 5,000 properties, renaming included, "
                       "against inserting the same rows with prepared statements in one transaction"),
        [&] {
            limpa(db, destino);
            DM1::Modulo = destino;
            QElapsedTimer timer;
            timer.start();
            const bool lido = ArquivosRelatorio::ImportarRelatorio(pacote);
            const double segundos = timer.elapsed() / 1000.0;

            // Every property must have come in.
            const int lidas =
                db.scalar(QStringLiteral("select count(*) from relpropriedades p join relobjetos o "
                                         "on o.id = p.idobjeto join relatorios r on r.id = "
                                         "o.idrelatorio where r.modulo = ?"),
                          {destino})
                    .toInt();
            return lido && lidas == objetos * propriedadesPorObjeto ? segundos : -1.0;
        },
        [&] {
            limpa(db, destino);
            return insere(db, destino);
        },
        // Seven turns: the first import of a process is slower, and one turn slowed by the machine's other
        // work beside it must not decide the median.
        1.5, 7);
    return BenchSupport::exitCode(true);
}
