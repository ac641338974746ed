#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/base/Seguranca.h"
#include "core/data/Database.h"
#include "core/data/Transaction.h"
#include "tests/support/DadosEstoque.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"
#include "warehouse/Estoque.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtTest>
#include <memory>
#include <vector>

// Terminals that post against the same stock at the same moment: eight connections on eight threads,
// and a terminal that reaches the database through a server.
class TestEstoqueConcorrente : public QObject {
    Q_OBJECT

private:
    static constexpr int terminais = 8;
    static constexpr int linhasPorTerminal = 1000;

    struct Terminal {
        QList<qint64> notas;
        QString quantidadeAceita = QStringLiteral("0");
        int aceitas = 0;
        int recusadas = 0;
        QStringList outrosErros;
        LockingTransaction::Attempts tentativas;
    };

    // Quantities 1, 2, 3 in turn: every terminal asks for 2,000 units.
    static int quantidade(int linha) { return linha % 3 + 1; }

    static void posta(const ConnectionSettings& conexao, qint64 item, Terminal& terminal,
                      const QString& nome) {
        Database db(nome);
        db.open(conexao);
        qint64 aceita = 0;
        for (int linha = 0; linha < terminal.notas.size(); ++linha) {
            try {
                Estoque::SaidaItem(db, 0, item, terminal.notas.at(linha), Decimal(quantidade(linha), 0),
                                   Decimal(-1, 0), {}, &terminal.tentativas);
                ++terminal.aceitas;
                aceita += quantidade(linha);
            } catch (const AppError& erro) {
                const QString texto = Funcoes::ExtraiMensagem(erro.message());
                if (texto.startsWith(QStringLiteral("Não existe estoque suficiente do item \"Parafuso\"")))
                    ++terminal.recusadas;
                else
                    terminal.outrosErros << erro.message();
            }
        }
        terminal.quantidadeAceita = QString::number(aceita);
    }

private Q_SLOTS:
    void initTestCase() { DM1::Modulo = QStringLiteral("MIREL"); }

    // 8 x 1,000 lines asking for 16,000 units of a stock of 10,000: the balance ends as the entries minus
    // the accepted lines, never below zero, every accepted line stored once, every other one refused for
    // want of stock, and the value that left is what came in less what stays.
    void eightTerminalsOnOneBalance() {
        TestDatabase base;
        base.asyncWrites();
        Database db;
        db.open(base.embedded());
        DadosEstoque dados(db);
        dados.entrada(dados.notaEntrada(dados.central), dados.parafuso, QStringLiteral("10000"),
                      QStringLiteral("1.5"));
        std::vector<Terminal> terminal(terminais);
        {
            Transaction transacao(db);
            QSqlQuery nota =
                db.prepare(QStringLiteral("insert into notas_saida (idtipo, idalmoxarifado, iddestino, "
                                          "numero, data) values (0, ?, 0, ?, current_date) returning id"));
            for (int t = 0; t < terminais; ++t) {
                for (int linha = 0; linha < linhasPorTerminal; ++linha) {
                    Database::run(nota, {dados.central, 100000 + t * linhasPorTerminal + linha});
                    nota.next();
                    terminal[std::size_t(t)].notas << nota.value(0).toLongLong();
                }
            }
            transacao.commit();
        }

        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < terminais; ++t) {
            Terminal* este = &terminal[std::size_t(t)];
            threads.emplace_back(QThread::create([&base, &dados, este, t] {
                posta(base.embedded(), dados.parafuso, *este, QStringLiteral("terminal%1").arg(t));
            }));
            threads.back()->start();
        }
        for (auto& thread : threads)
            QVERIFY2(thread->wait(QDeadlineTimer(400000)), "a terminal did not finish");

        int aceitas = 0;
        int recusadas = 0;
        qint64 quantidadeAceita = 0;
        for (const Terminal& um : terminal) {
            QCOMPARE(um.outrosErros, QStringList());
            QCOMPARE(um.aceitas + um.recusadas, linhasPorTerminal);
            aceitas += um.aceitas;
            recusadas += um.recusadas;
            quantidadeAceita += um.quantidadeAceita.toLongLong();
        }
        QVERIFY(recusadas > 0);
        QVERIFY(quantidadeAceita <= 10000);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from itens_nota_saida")).toInt(), aceitas);
        QCOMPARE(db.scalar(QStringLiteral("select cast(sum(quantidade) as integer) from itens_nota_saida"))
                     .toLongLong(),
                 quantidadeAceita);
        QCOMPARE(dados.quantidade(dados.parafuso, dados.central),
                 QString::number(10000 - quantidadeAceita) + QStringLiteral(".0000"));
        // The stock ran out but for less than the smallest line that was still refused could take.
        QVERIFY(10000 - quantidadeAceita < 3);
        QCOMPARE(
            dados.texto(QStringLiteral("select cast(sum(valorcusto) + (select valortotal from saldo_item) as "
                                       "varchar(30)) from itens_nota_saida")),
            QStringLiteral("15000.0000"));
        // Each line stayed on its own note.
        QCOMPARE(db.scalar(QStringLiteral(
                               "select count(*) from (select idnotasaida from itens_nota_saida group by "
                               "idnotasaida having count(*) > 1)"))
                     .toInt(),
                 0);
    }

    // A terminal over TCP posts through the same procedure once its attachment has the session key; without
    // it the commit trigger refuses the posting and nothing of it stays.
    void overTcpWithTheSessionKey() {
        TestServer server;
        TestDatabase base;
        Database db(QStringLiteral("tcp"));
        db.open(base.overTcp(server.port()));
        db.setSessionKey(Seguranca::chaveSessao());
        DadosEstoque dados(db);
        dados.entrada(dados.notaEntrada(dados.central), dados.parafuso, QStringLiteral("5"),
                      QStringLiteral("2"));
        const qint64 nota = dados.notaSaida(dados.central);

        Estoque::SaidaItem(db, 0, dados.parafuso, nota, Decimal(2, 0), Decimal(-1, 0),
                           QStringLiteral("Saída de item - \"Parafuso\""));
        QCOMPARE(dados.quantidade(dados.parafuso, dados.central), QStringLiteral("3.0000"));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from acessos where descricao = ?"),
                           {QStringLiteral("Saída de item - \"Parafuso\"")})
                     .toInt(),
                 1);
        try {
            Estoque::SaidaItem(db, dados.parafuso, dados.parafuso, nota, Decimal(6, 0), Decimal(-1, 0));
            QFAIL("the posting passed");
        } catch (const AppError& erro) {
            QCOMPARE(Funcoes::ExtraiMensagem(erro.message()),
                     QStringLiteral(
                         "Não existe estoque suficiente do item \"Parafuso\" para a saida pretendida!\r\n"
                         "\r\nEstoque atual: 5\r\nSaida pretendida: 6"));
        }

        Database semChave(QStringLiteral("tcp sem chave"));
        semChave.open(base.overTcp(server.port()));
        try {
            Estoque::SaidaItem(semChave, dados.parafuso, dados.parafuso, nota, Decimal(1, 0), Decimal(-1, 0));
            QFAIL("the posting passed without the session key");
        } catch (const AppError& erro) {
            QVERIFY2(erro.message().contains(QStringLiteral("ACESSO NEGADO!")), qPrintable(erro.message()));
        }
        QCOMPARE(dados.quantidade(dados.parafuso, dados.central), QStringLiteral("3.0000"));
        QCOMPARE(
            dados.texto(QStringLiteral("select cast(quantidade as varchar(30)) from itens_nota_saida where "
                                       "idnotasaida = ?"),
                        {nota}),
            QStringLiteral("2.0000"));
    }
};

QTEST_GUILESS_MAIN(TestEstoqueConcorrente)
#include "tst_EstoqueConcorrente.moc"
