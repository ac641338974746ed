// What the commit trigger's check of the session key costs a terminal per commit. Through a server of
// scripts/fbserver, transactions that each change one row and commit: an attachment of the programs'
// user that set the key, which the trigger lets through by the mark of the key proven, against the
// owner's attachment with the database's triggers off doing the same transactions. Also the first commit
// of an attachment that set the key, where the trigger works the key's digest out.

#include "core/base/Seguranca.h"
#include "core/data/Database.h"
#include "tests/support/AnexoDireto.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <stdexcept>

namespace {

const int commits = BenchSupport::rows(5000, 20);
const QByteArray mudaUmaLinha = "update configuracoes set decimalmonetario = 2 where modulo = 'BENCH'";

// Seconds the statement takes `vezes` times, each in a transaction of its own committed through the
// attachment; throws the database's message when one fails.
double segundos(AnexoDireto& anexo, int vezes, const QByteArray& sql) {
    QElapsedTimer relogio;
    relogio.start();
    for (int i = 0; i < vezes; ++i)
        if (const QString falha = anexo.confirma(sql); !falha.isEmpty())
            throw std::runtime_error(falha.toStdString());
    return relogio.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    BenchSupport::prepareEnvironment();
    QCoreApplication app(argc, argv);
    TestDatabase base;
    base.asyncWrites();
    {
        Database db;
        db.open(base.embedded());
        db.exec(QStringLiteral("insert into configuracoes (modulo, nome) values ('BENCH', 'Bench')"));
    }
    TestServer server;
    ConnectionSettings dono = base.overTcp(server.port());
    dono.user = Seguranca::usuarioDono();
    dono.password = Seguranca::senhaDono();
    try {
        AnexoDireto programa(base.overTcp(server.port()));
        AnexoDireto semGatilhos(dono, QByteArrayLiteral("Vorn"), {}, true);
        for (const AnexoDireto* anexo : {&programa, &semGatilhos})
            if (!anexo->falha().isEmpty())
                throw std::runtime_error(anexo->falha().toStdString());
        QByteArray chave = Seguranca::chaveSessao().toUtf8();
        chave.replace('\'', "''");
        const double primeira =
            segundos(programa, 1, "execute procedure setavariavel('CHAVE', '" + chave + "')") * 1e3;
        const double seguinte = segundos(programa, 1, mudaUmaLinha) * 1e3;
        QTextStream(stdout) << "The first commit of an attachment that set the key (its digest worked out): "
                            << QString::number(primeira, 'f', 2) << " ms; the next one "
                            << QString::number(seguinte, 'f', 2) << " ms; " << BenchSupport::load() << "\n";
        const std::vector<double> medianas =
            BenchSupport::inTurns({[&] { return segundos(programa, commits, mudaUmaLinha); },
                                   [&] { return segundos(semGatilhos, commits, mudaUmaLinha); }});
        QTextStream(stdout) << "Per commit: with the key's mark "
                            << QString::number(medianas.at(0) / commits * 1e6, 'f', 1)
                            << " us, with the triggers off "
                            << QString::number(medianas.at(1) / commits * 1e6, 'f', 1) << " us\n";
        BenchSupport::report(
            QStringLiteral("%1 commits of one changed row each through a server, an attachment that set the "
                           "session key against the owner's with the database's triggers off, median of "
                           "three turns (goal: the check adds at most a fifth)")
                .arg(commits),
            medianas.at(0), medianas.at(1), 1.2);
    } catch (const std::exception& erro) {
        QTextStream(stderr) << erro.what() << "\n";
        return 1;
    }
    return BenchSupport::exitCode(true);
}
