// One vehicle's entries among 1,000,000 (100,000 each for ten vehicles, one in fifty a schedule): the
// entries window's first screen against its statement fetched in this process and shown in a bare grid,
// and against isql-fb running that statement; the alert query after login against isql-fb running it
// (and, for the record, against the same statement read whole through the client library in this
// process).

#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "fleet/AlertasFrota.h"
#include "fleet/FrmHistorico.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/ComparaPrimeiraTela.h"
#include "tests/support/PrimeiraTelaCrua.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <limits>

namespace {

constexpr int veiculos = 10;

// isql-fb as the owner (who may switch a trigger off) or, with the role, as the programs' user.
BenchSupport::Run isql(const TestDatabase& base, bool dono, const QByteArray& script) {
    QStringList argumentos{QStringLiteral("-q"), QStringLiteral("-user"),
                           dono ? base.owner().user : base.embedded().user};
    if (!dono)
        argumentos << QStringLiteral("-role") << QStringLiteral("PROGRAMAS");
    argumentos << base.path();
    return BenchSupport::runMeasured(QStringLiteral("isql-fb"), argumentos, script);
}

// The vehicles and types through the program's connection, the entries by isql-fb as the owner: the
// marking and average are decided once per vehicle at the end, not again after each of the million rows.
QList<qint64> fill(const TestDatabase& base, Database& db, qint64 instituicao) {
    const qint64 departamento = db.scalar(QStringLiteral("insert into departamentos (idinstituicao, codigo, "
                                                         "descricao) values (?, 1, 'Obras') returning id"),
                                          {instituicao})
                                    .toLongLong();
    // Its own refuelling type in place of the one the database gives every institution.
    db.exec(QStringLiteral("delete from tipo_historico_veiculo where idinstituicao = ?"), {instituicao});
    const qint64 tipo =
        db.scalar(QStringLiteral("insert into tipo_historico_veiculo (idinstituicao, descricao, "
                                 "veiculo, marcacao, quantidade, alteramedia) values (?, "
                                 "'Abastecimento', 'True', 'True', 'True', 'True') returning id"),
                  {instituicao})
            .toLongLong();
    QList<qint64> ids;
    for (int i = 1; i <= veiculos; ++i)
        ids << db.scalar(QStringLiteral("insert into veiculos (iddepartamento, codigo, descricao, idtipo, "
                                        "idtipomarcacao) values (?, ?, ?, 1, 1) returning id"),
                         {departamento, i, QStringLiteral("Veículo %1").arg(i)})
                   .toLongLong();
    QByteArray script = "alter trigger historico_veiculo_derivados inactive;\ncommit;\nset term ^;\n"
                        "execute block as declare i integer = 0; begin while (i < " +
                        QByteArray::number(BenchSupport::rows(1000000, 1000)) +
                        ") do begin "
                        "insert into historico_veiculo (status, idtipohistorico, data, idveiculo, marcacao, "
                        "quantidade, descricao) values (case when mod(:i, 50) = 0 then 2 else 1 end, " +
                        QByteArray::number(tipo) + ", dateadd(-mod(:i, 3650) day to current_date), " +
                        QByteArray::number(ids.first()) + " + mod(:i, " + QByteArray::number(veiculos) +
                        "), :i / 10, 40, 'Entrada ' || :i); i = i + 1; end end^\nset term ;^\ncommit;\n"
                        "alter trigger historico_veiculo_derivados active;\ncommit;\n";
    for (qint64 id : ids)
        script += "execute procedure veiculo_marcacao_media(" + QByteArray::number(id) + ");\n";
    script += "commit;\n";
    if (isql(base, true, script).seconds < 0)
        return {};
    return ids;
}

} // namespace

int main(int argc, char** argv) {
    BenchSupport::prepareEnvironment();
    QApplication app(argc, argv);
    QTemporaryDir pasta;
    TestDatabase base;
    TDM dm;
    dm.ZConnection1.open(base.embedded());
    SessaoTeste::entra(dm.ZConnection1, pasta.path(), QStringLiteral("TAVON"));
    const qint64 instituicao = SessaoTeste::instituicao(dm.ZConnection1, 1, QStringLiteral("Prefeitura"));
    DM1::IDInstituicao = int(instituicao);
    const QList<qint64> ids = fill(base, dm.ZConnection1, instituicao);
    if (ids.isEmpty())
        return 1;
    // A fresh connection for each run, so that no cache of the filling is ours alone.
    dm.ZConnection1.close();
    DM1::IDVeiculo = ids.at(3);

    ComparaPrimeiraTela tela(dm, base.embedded(), [] {
        auto janela = std::make_unique<TFrmHistorico>();
        janela->Modo = 1;
        return janela;
    });
    const std::vector<double> tempos =
        BenchSupport::inTurns({[&] { return tela.janela(); }, [&] { return tela.crua(); },
                               [&] { return isql(base, false, tela.isqlScript()).seconds; }});
    BenchSupport::report(
        QStringLiteral("entries window's first screen (%1 rows read) of a vehicle's 100,000 of "
                       "1,000,000 entries against its statement fetched in this process and "
                       "shown in a bare grid")
            .arg(tela.rows()),
        tempos[0], tempos[1], 1.5);
    BenchSupport::report(
        QStringLiteral("entries window's first screen (%1 rows read) of a vehicle's 100,000 of "
                       "1,000,000 entries against isql-fb running its statement")
            .arg(tela.rows()),
        tempos[0], tempos[2], 1.0);

    const QString alertas = AlertasFrota::SQL(DM1::IDInstituicao);
    int ocorrencias = 0;
    auto consulta = [&] {
        QElapsedTimer timer;
        timer.start();
        dm.ZConnection1.open(base.embedded());
        QSqlQuery linhasAlerta = dm.ZConnection1.exec(alertas);
        ocorrencias = 0;
        while (linhasAlerta.next())
            ++ocorrencias;
        const double segundos = timer.nsecsElapsed() / 1e9;
        dm.ZConnection1.close();
        return segundos;
    };
    auto consultaIsql = [&] { return isql(base, false, alertas.toUtf8() + ";\n").seconds; };
    auto consultaCrua = [&] {
        return PrimeiraTelaCrua(base.embedded(), alertas, {}, std::numeric_limits<int>::max(), false);
    };
    const std::vector<double> alerta = BenchSupport::inTurns({consulta, consultaIsql, consultaCrua});
    BenchSupport::report(
        QStringLiteral("alert query after login over 1,000,000 entries against isql-fb running it"),
        alerta[0], alerta[1], 1.0);
    BenchSupport::report(QStringLiteral("alert query after login over 1,000,000 entries against the same "
                                        "statement read whole through the client library in this process"),
                         alerta[0], alerta[2], 0);
    return BenchSupport::exitCode(tela.rows() > 0 && ocorrencias > 0);
}
