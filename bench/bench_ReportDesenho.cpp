// The design surface of a report of 500 objects (50 bands of 9 labels): opening it (page, object box,
// first property grid) and a drag's store and redraw, each against building the report's model alone.
// Then reports of 1,000 and of 10,000 objects (bands of 9 labels): their preview (the report built and its
// pages laid out) and their design page, the larger against the smaller: building a report takes time in
// proportion to its objects, so ten times the objects may take at most ten times as long.
// Last the design page of one band of 100,000 labels, opened and painted, against one band of 10,000;
// the memory it holds once closed, and the peak memory of renaming that report's objects, each against a
// bound.

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/Transaction.h"
#include "reports/builder/FuncRelatorios.h"
#include "reports/builder/RelatorioPreparado.h"
#include "reports/designer/ArquivosRelatorio.h"
#include "reports/designer/ObjetoDesenho.h"
#include "reports/designer/SuperficieDesenho.h"
#include "reports/designer/ssControlSizer.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/EventoMouse.h"
#include "tests/support/MemoriaProcesso.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <malloc.h>

namespace {

constexpr int bandas = 50;
constexpr int rotulosPorBanda = 9;
constexpr int bandasPequeno = 100;
constexpr int bandasGrande = 1000;

// A report of `bandas` detail bands of `rotulos` labels each.
qint64 insereRelatorio(Database& db, const QString& titulo, int bandas, int rotulos = rotulosPorBanda) {
    Transaction transacao(db);
    const qint64 id = db.scalar(QStringLiteral("insert into relatorios (titulo, menu, sql, modulo) values "
                                               "(?, 'MenuPrincipal', 'select 1 from rdb$database', "
                                               "'MIREL') returning id"),
                                {titulo})
                          .toLongLong();
    QSqlQuery objeto = db.prepare(QStringLiteral(
        "insert into relobjetos (idrelatorio, idtipo, ordem, nome) values (?, ?, ?, ?) returning id"));
    QSqlQuery propriedade =
        db.prepare(QStringLiteral("insert into relpropriedades (idobjeto, idtipo, valor) values (?, ?, ?)"));
    int ordem = 0;
    auto novo = [&](int tipo, const QString& nome, const QList<std::pair<int, QByteArray>>& valores) {
        Database::run(objeto, {id, tipo, ordem++, nome});
        objeto.next();
        const QVariant idObjeto = objeto.value(0);
        for (const auto& [tipoPropriedade, valor] : valores)
            Database::run(propriedade, {idObjeto, tipoPropriedade, valor});
    };
    novo(0, QStringLiteral("RLReport1"), {});
    for (int b = 1; b <= bandas; ++b) {
        const QString banda = QStringLiteral("RLBand%1").arg(b);
        novo(1, banda, {{7, "btDetail"}, {20, "40"}});
        for (int r = 0; r < rotulos; ++r)
            novo(5, QStringLiteral("RLLabel%1").arg(qint64(b) * (rotulos + 1) + r),
                 {{33, banda.toUtf8()},
                  {9, "Texto " + QByteArray::number(r)},
                  {6, "False"},
                  {22, QByteArray::number(r % 10 * 110)},
                  {28, "10"},
                  {31, "100"},
                  {20, "17"}});
    }
    transacao.commit();
    return id;
}

// The report's own objects on the design page: the header and the page footer bands have no name.
qsizetype objetosDesenhados(const SuperficieDesenho& superficie) {
    qsizetype n = 0;
    for (const ObjetoDesenho* objeto : superficie.RLReport1()->findChildren<ObjetoDesenho*>())
        n += objeto->objectName().isEmpty() ? 0 : 1;
    return n;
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
    const qint64 id = insereRelatorio(db, QStringLiteral("Grande"), bandas);

    auto modelo = [&] {
        QElapsedTimer timer;
        timer.start();
        const auto desenho = FuncRelatorios::GeraRelatorio(FuncRelatorios::NomeDesenho, id, false);
        return desenho != nullptr && desenho->modelo != nullptr ? timer.elapsed() / 1000.0 : -1.0;
    };
    SuperficieDesenho superficie;
    superficie.resize(1200, 800);
    superficie.show();
    BenchSupport::reportAlternating(
        QStringLiteral("opening a report of 500 objects on the design surface (page, object box, first "
                       "grid) against building its model"),
        [&] {
            QElapsedTimer timer;
            timer.start();
            superficie.abre(id);
            QCoreApplication::processEvents();
            return objetosDesenhados(superficie) == bandas * (1 + rotulosPorBanda) ? timer.elapsed() / 1000.0
                                                                                   : -1.0;
        },
        modelo, 2.0);

    int passo = 0;
    BenchSupport::reportAlternating(
        QStringLiteral("a drag of a label on that surface, stored and drawn again, against building the "
                       "report's model"),
        [&] {
            superficie.ApontaObjeto(QStringLiteral("RLLabel251"));
            QWidget* rotulo = superficie.ssControlSizer1().Control();
            if (rotulo == nullptr)
                return -1.0;
            const QPoint destino(5 + (++passo % 2 == 0 ? 20 : -20), 5);
            QElapsedTimer timer;
            timer.start();
            EventoMouse::envia(rotulo, QEvent::MouseButtonPress, QPoint(5, 5));
            EventoMouse::envia(rotulo, QEvent::MouseMove, destino);
            EventoMouse::envia(rotulo, QEvent::MouseButtonRelease, destino);
            QCoreApplication::processEvents();
            return superficie.ssControlSizer1().Control() != rotulo ? timer.elapsed() / 1000.0 : -1.0;
        },
        modelo, 2.0);

    // Printed reports show the institution's name and CNPJ: the settings header has both.
    db.exec(
        QStringLiteral("update or insert into configuracoes (modulo, nome, cnpj, cabecalho) values ('MIREL', "
                       "'Teste', '12.345.678/0001-95', ?) matching (modulo)"),
        {QByteArray("{\\rtf1 <NomeInstituicao>\\par <CNPJInstituicao>}")});
    const qint64 pequeno = insereRelatorio(db, QStringLiteral("Mil objetos"), bandasPequeno);
    const qint64 grande = insereRelatorio(db, QStringLiteral("Dez mil objetos"), bandasGrande);
    auto visualizacao = [&](qint64 relatorio, const QString& titulo) {
        QElapsedTimer timer;
        timer.start();
        const auto pronto = FuncRelatorios::GeraRelatorio(titulo, relatorio, false);
        return pronto != nullptr && !pronto->relatorios.empty() ? timer.elapsed() / 1000.0 : -1.0;
    };
    BenchSupport::reportAlternating(
        QStringLiteral("the preview of a report of 10,000 objects (built and its pages laid out) against one "
                       "of 1,000"),
        [&] { return visualizacao(grande, QStringLiteral("Dez mil objetos")); },
        [&] { return visualizacao(pequeno, QStringLiteral("Mil objetos")); }, 10.0);
    auto pagina = [&](qint64 relatorio, int quantas) {
        QElapsedTimer timer;
        timer.start();
        superficie.abre(relatorio);
        QCoreApplication::processEvents();
        return objetosDesenhados(superficie) == quantas * (1 + rotulosPorBanda) ? timer.elapsed() / 1000.0
                                                                                : -1.0;
    };
    BenchSupport::reportAlternating(
        QStringLiteral("opening the design page of a report of 10,000 objects against one of 1,000"),
        [&] { return pagina(grande, bandasGrande); }, [&] { return pagina(pequeno, bandasPequeno); }, 10.0);

    // Every label of one band overlaps the painted area: Qt paints such siblings one recursion deeper each.
    const qint64 cemMil = insereRelatorio(db, QStringLiteral("Cem mil na banda"), 1, 100000);
    const qint64 dezMil = insereRelatorio(db, QStringLiteral("Dez mil na banda"), 1, 10000);
    auto banda = [&](qint64 relatorio, int rotulos) {
        QElapsedTimer timer;
        timer.start();
        superficie.abre(relatorio);
        QCoreApplication::processEvents();
        superficie.repaint();
        return objetosDesenhados(superficie) == rotulos + 1 ? timer.elapsed() / 1000.0 : -1.0;
    };
    BenchSupport::reportAlternating(
        QStringLiteral("opening and painting the design page of one band of 100,000 labels against one band "
                       "of 10,000"),
        [&] { return banda(cemMil, 100000); }, [&] { return banda(dezMil, 10000); }, 10.0, 1);

    // Memory that the work adds to the process, freed pages given back first (what the program holds,
    // not what the allocator keeps at hand).
    auto fecha = [&] {
        superficie.fecha();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        malloc_trim(0);
    };
    fecha();
    const double antesDesenho = MemoriaProcesso::reiniciaPico();
    const double abertaSegundos = banda(cemMil, 100000);
    const double picoDesenho = MemoriaProcesso::picoMiB() - antesDesenho;
    fecha();
    const double retida = MemoriaProcesso::reiniciaPico() - antesDesenho;
    BenchSupport::reportMemoryBound(
        QStringLiteral("memory held once the design page of one band of 100,000 labels is closed (%1 MiB "
                       "while it was open)")
            .arg(picoDesenho, 0, 'f', 1),
        abertaSegundos < 0 ? -1.0 : qMax(0.0, retida), 32);
    const double antesNomes = MemoriaProcesso::reiniciaPico();
    ArquivosRelatorio::CorrigeNomes(cemMil);
    const bool renomeados =
        db.scalar(QStringLiteral("select count(*) from relobjetos o join reltipoobjeto t on t.id = o.idtipo "
                                 "where o.idrelatorio = ? and o.nome <> trim(t.nome) || o.id"),
                  {cemMil})
            .toInt() == 0;
    BenchSupport::reportMemoryBound(
        QStringLiteral("peak memory of \"Corrigir nomes\" on a report of 100,000 objects"),
        renomeados ? MemoriaProcesso::picoMiB() - antesNomes : -1.0, 64);
    return BenchSupport::exitCode(true);
}
