#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/base/Seguranca.h"
#include "core/data/Database.h"
#include "core/data/LockingTransaction.h"
#include "core/data/Transaction.h"
#include "tests/support/DadosEstoque.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"
#include "warehouse/Estoque.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QtTest>
#include <memory>
#include <vector>

// Terminals that post against the same stock at the same moment: eight connections on eight threads,
// two terminals changing lines in opposite directions, a stockroom removed while a terminal posts into
// it, and a terminal that reaches the database through a server.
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

    // Two terminals change a line's item at the same moment, one from the screws to the chairs, the other
    // from the chairs to the screws: both postings are done within seconds (they queue on the first
    // balance instead of each holding one and waiting for the other until the engine's deadlock check,
    // ten seconds; the bound leaves room for a loaded machine).
    void crossingItemChanges() {
        TestDatabase base;
        Database db;
        db.open(base.embedded());
        DadosEstoque dados(db);
        const qint64 entrada = dados.notaEntrada(dados.central);
        dados.entrada(entrada, dados.parafuso, QStringLiteral("10"), QStringLiteral("2"));
        dados.entrada(entrada, dados.cadeira, QStringLiteral("10"), QStringLiteral("100"));
        const qint64 nota1 = dados.notaSaida(dados.central);
        const qint64 nota2 = dados.notaSaida(dados.central);
        Estoque::SaidaItem(db, 0, dados.parafuso, nota1, Decimal(1, 0), Decimal(-1, 0));
        Estoque::SaidaItem(db, 0, dados.cadeira, nota2, Decimal(1, 0), Decimal(-1, 0));

        // A third terminal holds both lines for a moment and lets go without changing them: each
        // posting reaches the delete of its old line and waits there, holding what it locked before.
        Database terceiro(QStringLiteral("terceiro"));
        terceiro.open(base.embedded());
        auto segura = std::make_unique<LockingTransaction>(terceiro);
        segura->exec(
            QStringLiteral("execute block (a integer = ?, b integer = ?) as declare i integer; begin "
                           "for select id from itens_nota_saida where idnotasaida in (:a, :b) "
                           "with lock into :i do i = i; end"),
            {nota1, nota2});

        struct Troca {
            qint64 nota, de, para;
            QString erro;
        };
        Troca trocas[] = {{nota1, dados.parafuso, dados.cadeira, {}},
                          {nota2, dados.cadeira, dados.parafuso, {}}};
        QSemaphore prontos;
        std::vector<std::unique_ptr<QThread>> threads;
        for (Troca& troca : trocas) {
            threads.emplace_back(QThread::create([&base, &prontos, &troca] {
                Database terminal(QStringLiteral("terminal%1").arg(troca.nota));
                terminal.open(base.embedded());
                prontos.release();
                troca.erro = DadosEstoque::recusa([&] {
                    Estoque::SaidaItem(terminal, troca.de, troca.para, troca.nota, Decimal(1, 0),
                                       Decimal(-1, 0));
                });
            }));
            threads.back()->start();
        }
        prontos.acquire(2);
        QThread::msleep(500);
        QElapsedTimer relogio;
        relogio.start();
        segura.reset();
        for (auto& thread : threads)
            QVERIFY2(thread->wait(QDeadlineTimer(60000)), "a terminal did not finish");
        const qint64 ms = relogio.elapsed();
        QVERIFY2(ms < 5000, qPrintable(QStringLiteral("the postings took %1 ms").arg(ms)));
        for (const Troca& troca : trocas) {
            QCOMPARE(troca.erro, QString());
            QCOMPARE(db.scalar(QStringLiteral("select iditem from itens_nota_saida where idnotasaida = ?"),
                               {troca.nota})
                         .toLongLong(),
                     troca.para);
        }
        QCOMPARE(dados.quantidade(dados.parafuso, dados.central), QStringLiteral("9.0000"));
        QCOMPARE(dados.quantidade(dados.cadeira, dados.central), QStringLiteral("9.0000"));
    }

    // A stockroom removed while a terminal posts into it, in either order, for an item it holds a
    // balance of and for one new to it: the one that comes second is refused, and no removed stockroom
    // holds stock.
    void removalWhilePosting_data() {
        QTest::addColumn<bool>("postaPrimeiro");
        QTest::addColumn<bool>("saldoExiste");
        QTest::addColumn<QString>("recusa"); // the second's refusal; "conflict" for an update conflict
        const QString comEstoque =
            QStringLiteral("O almoxarifado \"Obras\" possui itens em estoque e não pode ser excluído!");
        const QString excluido =
            QStringLiteral("O almoxarifado \"Obras\" foi excluído e não pode mais receber itens!");
        QTest::newRow("posting first, balance held") << true << true << comEstoque;
        QTest::newRow("posting first, new balance") << true << false << "conflict";
        QTest::newRow("removal first, balance held") << false << true << excluido;
        QTest::newRow("removal first, new balance") << false << false << excluido;
    }
    void removalWhilePosting() {
        QFETCH(bool, postaPrimeiro);
        QFETCH(bool, saldoExiste);
        QFETCH(QString, recusa);
        TestDatabase base;
        Database db;
        db.open(base.embedded());
        DadosEstoque dados(db);
        const qint64 nota = dados.notaEntrada(dados.obras);
        if (saldoExiste) // a balance at zero
            db.exec(QStringLiteral("delete from itens_nota_entrada where id = ?"),
                    {dados.entrada(nota, dados.parafuso, QStringLiteral("1"), QStringLiteral("1"))});
        const QString posta = QStringLiteral("insert into itens_nota_entrada (idnotaentrada, iditem, "
                                             "quantidade, valor) values (%1, %2, 1, 1)")
                                  .arg(nota)
                                  .arg(saldoExiste ? dados.parafuso : dados.cadeira);
        const QString remove =
            QStringLiteral("update almoxarifados set status = 0 where id = %1").arg(dados.obras);

        Database primeiro(QStringLiteral("primeiro"));
        primeiro.open(base.embedded());
        auto antes = std::make_unique<LockingTransaction>(primeiro);
        antes->exec(postaPrimeiro ? posta : remove);
        QString segundo;
        QSemaphore pronto;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            Database terminal(QStringLiteral("segundo"));
            terminal.open(base.embedded());
            LockingTransaction depois(terminal);
            pronto.release();
            try {
                depois.exec(postaPrimeiro ? remove : posta);
                depois.commit();
            } catch (const LockingTransaction::Conflict&) {
                segundo = QStringLiteral("conflict");
            } catch (const AppError& erro) {
                segundo = Funcoes::ExtraiMensagem(erro.message());
            }
        }));
        thread->start();
        pronto.acquire();
        QThread::msleep(500);
        antes->commit();
        QVERIFY2(thread->wait(QDeadlineTimer(60000)), "the second terminal did not finish");
        QCOMPARE(segundo, recusa);
        QCOMPARE(
            db.scalar(QStringLiteral("select status from almoxarifados where id = ?"), {dados.obras}).toInt(),
            postaPrimeiro ? 1 : 0);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from saldo_item s inner join almoxarifados a on "
                                          "a.id = s.idalmoxarifado where a.status <> 1 and s.quantidade > 0"))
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
