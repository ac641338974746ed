/*
 * Tests the stock posting of an issue-note line, Estoque::SaidaItem, against an embedded test
 * database, and the stock balance it leaves behind. Each test gets a fresh database from init,
 * seeded through DadosEstoque, and cleanup discards it. The contract rows post some lines first,
 * put the note in the state the row names, then make one call and compare the refusal text, the
 * note's lines, both stock balances, the note total and the audit count. The remaining tests trace
 * the moving average and rounding over chains of entries and issues, and check that a swallowed
 * refusal does not disable the checks that follow it.
 */
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/data/Database.h"
#include "tests/support/DadosEstoque.h"
#include "tests/support/TestDatabase.h"
#include "warehouse/Estoque.h"

#include <QtTest>
#include <memory>

// The posting procedure as the programs call it (Estoque::SaidaItem): its contract case by case, and the
// moving average over a sequence of entries and issues against figures worked out by hand.
class TestSaidaItem : public QObject {
    Q_OBJECT

private:
    // Items by letter: P the consumable, C the permanent good, S the service, X none.
    qint64 item(const QString& letra) const {
        // "X", and any other letter, gives 0, which the tests pass as the previous item when no
        // line is being replaced.
        if (letra == QLatin1String("P"))
            return dados_->parafuso;
        if (letra == QLatin1String("C"))
            return dados_->cadeira;
        if (letra == QLatin1String("S"))
            return dados_->servico;
        return 0;
    }
    // The note's lines as "item:quantity:value", in item order.
    QStringList linhas(qint64 nota) {
        QStringList todas;
        QSqlQuery linha =
            db_->exec(QStringLiteral("select iditem, cast(quantidade as varchar(30)), cast(valor as "
                                     "varchar(30)) from itens_nota_saida where idnotasaida = ? order "
                                     "by iditem"),
                      {nota});
        while (linha.next()) {
            const qint64 id = linha.value(0).toLongLong();
            // Every item other than the screw and the chair is labelled S, so only those three
            // items can be told apart in the expected lists.
            const QString letra = id == dados_->parafuso  ? QStringLiteral("P")
                                  : id == dados_->cadeira ? QStringLiteral("C")
                                                          : QStringLiteral("S");
            todas << letra + QLatin1Char(':') + linha.value(1).toString() + QLatin1Char(':') +
                         linha.value(2).toString();
        }
        return todas;
    }
    QString totalNota(qint64 nota) {
        return dados_->texto(
            QStringLiteral("select cast(valor as varchar(30)) from notas_saida where id = ?"), {nota});
    }
    // Posts and answers the user's part of the refusal, empty when the line was posted.
    QString posta(qint64 anterior, qint64 idItem, qint64 nota, double quantidade, double valor,
                  const QString& auditoria = {}) {
        // Quantity and value arrive as doubles and are turned into Decimal here; a value of -1 is
        // passed through unchanged, and in the contract rows that makes the line take the stock's
        // average value.
        return DadosEstoque::recusa([&] {
            Estoque::SaidaItem(*db_, anterior, idItem, nota, *Decimal::fromDouble(quantidade),
                               *Decimal::fromDouble(valor), auditoria);
        });
    }

private Q_SLOTS:
    void initTestCase() { DM1::Modulo = QStringLiteral("MIREL"); }
    void init() {
        // The database, then the connection, then the data helper are built in that order, because
        // each is made from the one before it.
        base_ = std::make_unique<TestDatabase>();
        db_ = std::make_unique<Database>();
        db_->open(base_->embedded());
        dados_ = std::make_unique<DadosEstoque>(*db_);
        // 10 screws at 2.00 and 4 chairs at 100.00 in the central stockroom; the service came in at 30.00.
        const qint64 entrada = dados_->notaEntrada(dados_->central);
        dados_->entrada(entrada, dados_->parafuso, QStringLiteral("10"), QStringLiteral("2"));
        dados_->entrada(entrada, dados_->cadeira, QStringLiteral("4"), QStringLiteral("100"));
        dados_->entrada(entrada, dados_->servico, QStringLiteral("1"), QStringLiteral("30"));
    }
    void cleanup() {
        // Released in reverse order of creation, so dados_, built from *db_, goes before the
        // connection it was given, and the connection before the base it opened.
        dados_.reset();
        db_.reset();
        base_.reset();
    }

    void contract_data() {
        QTest::addColumn<QString>("nota");      // open, closed, fleet (kind 3 without stockroom), gone
        QTest::addColumn<QStringList>("antes"); // lines posted first, "item:quantity"
        QTest::addColumn<QString>("anterior");  // the call: previous item, item, quantity, value
        QTest::addColumn<QString>("item");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("erro");       // the user's text of the refusal, empty when posted
        QTest::addColumn<QStringList>("depois"); // the note's lines afterwards
        QTest::addColumn<QString>("estoqueP");   // the screws' and the chairs' stock afterwards
        QTest::addColumn<QString>("estoqueC");
        QTest::addColumn<QString>("total"); // the note's total afterwards

        // %1 is the stock the call may draw on, counting the line it replaces, and %2 the quantity
        // asked for, written with a decimal comma as in "10,5".
        const QString curto =
            QStringLiteral("Não existe estoque suficiente do item \"Parafuso\" para a saida "
                           "pretendida!\r\n\r\nEstoque atual: %1\r\nSaida pretendida: %2");
        // Three screws at the average of 2.0000 cost 6.00, and the screw stock drops from 10 to 7.
        QTest::newRow("new line") << "open" << QStringList() << "X"
                                  << "P" << 3.0 << -1.0 << "" << QStringList{"P:3.0000:2.0000"} << "7.0000"
                                  << "4.0000"
                                  << "6.00";
        // The previous item equals the item, so the line of 3 is replaced rather than added to:
        // stock 10 - 5 = 5, total 5 x 2 = 10.00.
        QTest::newRow("re-post of the same item")
            << "open" << QStringList{"P:3"} << "P"
            << "P" << 5.0 << -1.0 << "" << QStringList{"P:5.0000:2.0000"} << "5.0000"
            << "4.0000"
            << "10.00";
        // The screw line goes and its 3 screws return to stock (10), while 2 chairs leave (4 - 2 =
        // 2), so the total is 2 x 100 = 200.00.
        QTest::newRow("item changed")
            << "open" << QStringList{"P:3"} << "P"
            << "C" << 2.0 << -1.0 << "" << QStringList{"C:2.0000:100.0000"} << "10.0000"
            << "2.0000"
            << "200.00";
        // No previous item is given, but the screw already has a line, so that line becomes 4
        // instead of a second line being added: 4 x 2 + 1 x 100 = 108.00.
        QTest::newRow("item already on the note")
            << "open" << QStringList{"P:3", "C:1"} << "X"
            << "P" << 4.0 << -1.0 << "" << QStringList{"P:4.0000:2.0000", "C:1.0000:100.0000"} << "6.0000"
            << "3.0000"
            << "108.00";
        // The screw line is replaced by the chair, and the chair's existing line of 1 ends at 2,
        // not 3, which leaves a single line worth 200.00.
        QTest::newRow("changed to an item already on the note")
            << "open" << QStringList{"P:3", "C:1"} << "P"
            << "C" << 2.0 << -1.0 << "" << QStringList{"C:2.0000:100.0000"} << "10.0000"
            << "2.0000"
            << "200.00";
        // A value given overrides the average, 2 x 7.5 = 15.00, but the stock still drops by the
        // quantity.
        QTest::newRow("value given") << "open" << QStringList() << "X"
                                     << "P" << 2.0 << 7.5 << "" << QStringList{"P:2.0000:7.5000"} << "8.0000"
                                     << "4.0000"
                                     << "15.00";
        QTest::newRow("decimal quantity")
            << "open" << QStringList() << "X"
            << "P" << 2.5 << -1.0 << "" << QStringList{"P:2.5000:2.0000"} << "7.5000"
            << "4.0000"
            << "5.00";
        // A service is not checked against any stock, so 1000 units at its entry value of 30 give
        // 30000.00 and leave the goods untouched.
        QTest::newRow("service beyond any stock")
            << "open" << QStringList() << "X"
            << "S" << 1000.0 << -1.0 << "" << QStringList{"S:1000.0000:30.0000"} << "10.0000"
            << "4.0000"
            << "30000.00";
        // 10.5 exceeds the 10 screws held, so nothing is written and the total stays 0.00.
        QTest::newRow("short stock") << "open" << QStringList() << "X"
                                     << "P" << 10.5 << -1.0 << curto.arg("10", "10,5") << QStringList()
                                     << "10.0000"
                                     << "4.0000"
                                     << "0.00";
        // 7 are in stock and the replaced line gives back 3, so exactly 10 fits and leaves 0.
        QTest::newRow("re-post up to the stock plus the line")
            << "open" << QStringList{"P:3"} << "P"
            << "P" << 10.0 << -1.0 << "" << QStringList{"P:10.0000:2.0000"} << "0.0000"
            << "4.0000"
            << "20.00";
        // 11 exceeds 7 + 3, so the line of 3 stays and the message reports 10 as the stock
        // available.
        QTest::newRow("re-post beyond the stock plus the line")
            << "open" << QStringList{"P:3"} << "P"
            << "P" << 11.0 << -1.0 << curto.arg("10", "11") << QStringList{"P:3.0000:2.0000"} << "7.0000"
            << "4.0000"
            << "6.00";
        // The chair line being replaced does not count towards the screws, so the check sees only
        // the 10 screws held, and the chair line is kept.
        QTest::newRow("another item tested alone")
            << "open" << QStringList{"C:4"} << "C"
            << "P" << 11.0 << -1.0 << curto.arg("10", "11") << QStringList{"C:4.0000:100.0000"} << "10.0000"
            << "0.0000"
            << "400.00";
        // Zero and negative quantities get the same refusal.
        QTest::newRow("quantity zero")
            << "open" << QStringList() << "X"
            << "P" << 0.0 << -1.0 << "Informe a quantidade da saída!" << QStringList() << "10.0000"
            << "4.0000"
            << "0.00";
        QTest::newRow("quantity below zero")
            << "open" << QStringList() << "X"
            << "P" << -2.0 << -1.0 << "Informe a quantidade da saída!" << QStringList() << "10.0000"
            << "4.0000"
            << "0.00";
        QTest::newRow("value below zero")
            << "open" << QStringList() << "X"
            << "P" << 1.0 << -2.0 << "Informe um valor válido para a saída!" << QStringList() << "10.0000"
            << "4.0000"
            << "0.00";
        QTest::newRow("closed note") << "closed" << QStringList() << "X"
                                     << "P" << 1.0 << -1.0
                                     << "Esta nota já foi encerrada e não pode ser alterada!" << QStringList()
                                     << "10.0000"
                                     << "4.0000"
                                     << "0.00";
        // The services-only note has no stockroom yet still takes a service line at the value
        // given: 2 x 45 = 90.00.
        QTest::newRow("fleet note, services only")
            << "fleet" << QStringList{"S:1"} << "S"
            << "S" << 2.0 << 45.0 << "" << QStringList{"S:2.0000:45.0000"} << "10.0000"
            << "4.0000"
            << "90.00";
        QTest::newRow("fleet note without stockroom, stock item")
            << "fleet" << QStringList() << "X"
            << "P" << 1.0 << -1.0
            << "Informe o almoxarifado da nota de saída antes de dar saída a itens de estoque!"
            << QStringList() << "10.0000"
            << "4.0000"
            << "0.00";
        // Once the note is deleted, its total is expected as an empty string.
        QTest::newRow("note gone") << "gone" << QStringList() << "X"
                                   << "P" << 1.0 << -1.0 << "A nota de saída não existe mais!"
                                   << QStringList() << "10.0000"
                                   << "4.0000"
                                   << "";
    }
    void contract() {
        QFETCH(QString, nota);
        QFETCH(QStringList, antes);
        QFETCH(QString, anterior);
        QFETCH(QString, item);
        QFETCH(double, quantidade);
        QFETCH(double, valor);
        QFETCH(QString, erro);
        QFETCH(QStringList, depois);
        QFETCH(QString, estoqueP);
        QFETCH(QString, estoqueC);
        QFETCH(QString, total);

        // The fleet note is made with stockroom 0 and kind 3; every other row uses the central
        // stockroom with kind 0.
        const qint64 id = nota == QLatin1String("fleet") ? dados_->notaSaida(0, 3, 77)
                                                         : dados_->notaSaida(dados_->central, 0);
        // Earlier lines are posted with no previous item and value -1, and each must be accepted,
        // or the row fails before its own call.
        for (const QString& linha : antes)
            QCOMPARE(posta(0, this->item(linha.section(':', 0, 0)), id, linha.section(':', 1).toDouble(), -1),
                     QString());
        // The note is closed (status 9) or deleted only after the earlier lines are in, so those
        // lines could still be posted.
        if (nota == QLatin1String("closed"))
            db_->exec(QStringLiteral("update notas_saida set status = 9 where id = ?"), {id});
        if (nota == QLatin1String("gone"))
            db_->exec(QStringLiteral("delete from notas_saida where id = ?"), {id});

        // The data tag makes the audit text unique per row, so the count below sees only this
        // call's audit row.
        const QString auditoria = QStringLiteral("Saída de item - teste %1").arg(QTest::currentDataTag());
        QCOMPARE(posta(this->item(anterior), this->item(item), id, quantidade, valor, auditoria), erro);
        QCOMPARE(linhas(id), depois);
        QCOMPARE(dados_->quantidade(dados_->parafuso, dados_->central), estoqueP);
        QCOMPARE(dados_->quantidade(dados_->cadeira, dados_->central), estoqueC);
        QCOMPARE(totalNota(id), total);
        // Services never get a balance row, and the audit row goes with the posting or not at all.
        QCOMPARE(dados_->quantidade(dados_->servico, dados_->central), QStringLiteral("-"));
        QCOMPARE(db_->scalar(QStringLiteral("select count(*) from acessos where descricao = ?"), {auditoria})
                     .toInt(),
                 erro.isEmpty() ? 1 : 0);
    }

    // Entries add at their value, issues leave at their share of the total value (rounded to four
    // places, the whole value with the last units), a line that goes gives back what it took.
    void movingAverage() {
        // Expected state after each step: stock quantity, total value and average from the
        // balance, and, for an issue, the unit value written on its line.
        struct Passo {
            const char* acao;
            QString quantidade;
            QString valor;
            QString estoque;
            QString total;
            QString medio;
            QString valorLinha; // an issue's recorded unit value
        };
        const QList<Passo> passos = {
            {"in", "10", "2", "10.0000", "20.0000", "2.0000", {}},
            {"in", "5", "3.5", "15.0000", "37.5000", "2.5000", {}},
            {"out", "4", {}, "11.0000", "27.5000", "2.5000", "2.5000"},
            {"in", "9", "1.2345", "20.0000", "38.6105", "1.9305", {}},
            {"out", "3", {}, "17.0000", "32.8189", "1.9305", "1.9305"},
            {"out", "17", {}, "0.0000", "0.0000", "0.0000", "1.9305"},
            {"in", "2", "5", "2.0000", "10.0000", "5.0000", {}},
            // The issue of 3 goes: its 5.7916 comes back.
            {"undo-out-3", {}, {}, "5.0000", "15.7916", "3.1583", {}},
            // The entry of 9 at 1.2345 becomes 6: the difference leaves at the entry's value.
            {"entry-9-to-6", {}, {}, "2.0000", "12.0881", "6.0441", {}},
        };
        // The Obras stockroom is used because init's entries went to the central one, so the
        // sequence starts from an empty balance.
        const qint64 almoxarifado = dados_->obras;
        const qint64 entrada = dados_->notaEntrada(almoxarifado);
        // Entry lines and issue notes are keyed by their quantity text, which is distinct within
        // each kind, so later steps can reach "the entry of 9" or "the issue of 3".
        QHash<QString, qint64> linhasEntrada;
        QHash<QString, qint64> notasSaida;
        for (const Passo& passo : passos) {
            const QString acao = QString::fromLatin1(passo.acao);
            if (acao == QLatin1String("in")) {
                linhasEntrada[passo.quantidade] =
                    dados_->entrada(entrada, dados_->parafuso, passo.quantidade, passo.valor);
            } else if (acao == QLatin1String("out")) {
                // Every issue gets a note of its own, so undoing one removes exactly that issue.
                const qint64 nota = dados_->notaSaida(almoxarifado);
                notasSaida[passo.quantidade] = nota;
                QCOMPARE(posta(0, dados_->parafuso, nota, passo.quantidade.toDouble(), -1), QString());
                // The line records the average at the time of the issue, not its cost share: the
                // issue of 17 takes the remaining 32.8189 yet still shows 1.9305.
                QCOMPARE(linhas(nota), QStringList{"P:" + passo.quantidade + ".0000:" + passo.valorLinha});
            } else if (acao == QLatin1String("undo-out-3")) {
                // The issue of 3 had cost 3 x 38.6105 / 20 = 5.791575, recorded as 5.7916, and
                // deleting its line returns that amount: 10 + 5.7916 = 15.7916 over 5 units, an
                // average of 3.1583.
                db_->exec(QStringLiteral("delete from itens_nota_saida where idnotasaida = ?"),
                          {notasSaida["3"]});
            } else {
                // Cutting the entry from 9 to 6 removes 3 x 1.2345 = 3.7035, leaving 15.7916 -
                // 3.7035 = 12.0881 over 2 units, an average of 6.04405, shown as 6.0441.
                db_->exec(QStringLiteral("update itens_nota_entrada set quantidade = 6 where id = ?"),
                          {linhasEntrada["9"]});
            }
            // All three figures are checked after every step, so a wrong step fails at that step
            // rather than further down the chain.
            QCOMPARE(dados_->quantidade(dados_->parafuso, almoxarifado), passo.estoque);
            QCOMPARE(dados_->valorTotal(dados_->parafuso, almoxarifado), passo.total);
            QCOMPARE(
                dados_->texto(QStringLiteral("select cast(valormedio as varchar(30)) from csaldo_item where "
                                             "iditem = ? and idalmoxarifado = ?"),
                              {dados_->parafuso, almoxarifado}),
                passo.medio);
        }
        // The entry of 5 cannot go: 3 of it already left (only 2 are in stock).
        QCOMPARE(DadosEstoque::recusa([&] {
                     db_->exec(QStringLiteral("delete from itens_nota_entrada where id = ?"),
                               {linhasEntrada["5"]});
                 }),
                 QStringLiteral(
                     "Não é possível reduzir ou excluir a entrada do item \"Parafuso\": parte dela já saiu "
                     "do almoxarifado \"Obras\"!\r\n\r\nEstoque atual: 2\r\nRedução pretendida: 5"));
        // The refused deletion leaves the stock at 2.
        QCOMPARE(dados_->quantidade(dados_->parafuso, almoxarifado), QStringLiteral("2.0000"));
    }

    // A posting refused inside a caller's transaction leaves nothing behind for what the caller writes
    // next: a line written afterwards on the same note, closed meanwhile, is still refused.
    void aRefusedPostingLeavesNothingBehind() {
        // The note is still open when the block starts; the block itself closes it.
        const qint64 nota = dados_->notaSaida(dados_->central);
        // The first statement asks for 1000 screws against 10 in stock, and its error is swallowed
        // by the "when any" handler. The block then closes the note and inserts a line directly,
        // and that insert must still be refused with the closed-note message.
        const QString bloco =
            QStringLiteral(
                "execute block as begin "
                "begin execute procedure sp_saida_item(0, %1, %2, 1000, -1); when any do begin end end "
                "update notas_saida set status = 9 where id = %2; "
                "insert into itens_nota_saida (idnotasaida, iditem, quantidade, valor) "
                "values (%2, %1, 1, -1); end")
                .arg(dados_->parafuso)
                .arg(nota);
        QCOMPARE(DadosEstoque::recusa([&] { db_->exec(bloco); }),
                 QStringLiteral("Esta nota já foi encerrada e não pode ser alterada!"));
        // The swallowed posting left no stock movement: the screws stay at 10.
        QCOMPARE(dados_->quantidade(dados_->parafuso, dados_->central), QStringLiteral("10.0000"));
    }

    // An issue costs round(quantity x total value / quantity held) and the last units take what is
    // left, so that the balance's total value stays exact whatever the quotient; the figures would not
    // fit the engine's 18 digits multiplied out.
    void issueTakesItsShare_data() {
        // Quantity and total value are set up as one unit carrying the whole value plus the rest
        // of the units at zero.
        QTest::addColumn<QString>("estoque"); // quantity held and its total value
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("saida"); // the issue, and the units it leaves
        QTest::addColumn<QString>("sobra");
        QTest::addColumn<QString>("custo"); // what the issue took, and what stays
        QTest::addColumn<QString>("resta");
        // 29999 x 100 / 30000 = 99.99667, which rounds to 99.9967 and leaves 0.0033 for the last
        // unit.
        QTest::newRow("29,999 of 30,000 worth 100") << "30000"
                                                    << "100"
                                                    << "29999"
                                                    << "1"
                                                    << "99.9967"
                                                    << "0.0033";
        QTest::newRow("a third") << "3"
                                 << "100"
                                 << "1"
                                 << "2"
                                 << "33.3333"
                                 << "66.6667";
        QTest::newRow("two thirds") << "3"
                                    << "100"
                                    << "2"
                                    << "1"
                                    << "66.6667"
                                    << "33.3333";
        // 0.0001 x 7 / 3 = 0.000233 rounds to 0.0002, and the remaining 2.9999 units take 6.9998.
        QTest::newRow("the smallest quantity") << "3"
                                               << "7"
                                               << "0.0001"
                                               << "2.9999"
                                               << "0.0002"
                                               << "6.9998";
        // 1 x 0.0001 / 2 = 0.00005 rounds up to 0.0001, which leaves the other unit worth 0.0000.
        QTest::newRow("half a ten-thousandth") << "2"
                                               << "0.0001"
                                               << "1"
                                               << "1"
                                               << "0.0001"
                                               << "0.0000";
        // 999999 x 123456789.1234 / 1000000 = 123456665.66661, kept as 123456665.6666, so the last
        // unit takes 123.4568.
        QTest::newRow("large stock") << "1000000"
                                     << "123456789.1234"
                                     << "999999"
                                     << "1"
                                     << "123456665.6666"
                                     << "123.4568";
        // 5000000 x 90000000000 / 7000000 = 64285714285.714, and the remaining 2000000 units take
        // 25714285714.2857.
        QTest::newRow("large value") << "7000000"
                                     << "90000000000"
                                     << "5000000"
                                     << "2000000"
                                     << "64285714285.7143"
                                     << "25714285714.2857";
        // An issue of the whole stock takes the whole value, so there is nothing left for a second
        // issue.
        QTest::newRow("everything") << "30000"
                                    << "100"
                                    << "30000"
                                    << "0"
                                    << "100.0000"
                                    << "0.0000";
    }
    void issueTakesItsShare() {
        QFETCH(QString, estoque);
        QFETCH(QString, total);
        QFETCH(QString, saida);
        QFETCH(QString, sobra);
        QFETCH(QString, custo);
        QFETCH(QString, resta);
        const qint64 almoxarifado = dados_->obras;
        const qint64 entrada = dados_->notaEntrada(almoxarifado);
        // The first entry is one unit valued at the row's total; the second adds estoque - 1 units
        // at zero. For "30000" that gives 30000 units worth 100.
        dados_->entrada(entrada, dados_->parafuso, QStringLiteral("1"), total);
        // With a stock of 1 the single entry already holds it all.
        if (estoque != QLatin1String("1"))
            dados_->entrada(entrada, dados_->parafuso, QString::number(estoque.toLongLong() - 1),
                            QStringLiteral("0"));
        // Each issue goes on a fresh note, so reading valorcusto by note finds only that issue's
        // line.
        const auto custoDaSaida = [&](const QString& quantidade) {
            const qint64 nota = dados_->notaSaida(almoxarifado);
            Estoque::SaidaItem(*db_, 0, dados_->parafuso, nota, *Decimal::fromText(quantidade),
                               Decimal(-1, 0));
            return dados_->texto(QStringLiteral("select cast(valorcusto as varchar(30)) from "
                                                "itens_nota_saida where idnotasaida = ?"),
                                 {nota});
        };
        // After the issue the balance must hold exactly the total minus the rounded cost.
        QCOMPARE(custoDaSaida(saida), custo);
        QCOMPARE(dados_->valorTotal(dados_->parafuso, almoxarifado), resta);
        // The rest takes what was left, to the last ten-thousandth.
        if (sobra != QLatin1String("0"))
            QCOMPARE(custoDaSaida(sobra), resta);
        // Whether one issue or two were needed, the balance ends at exactly zero value.
        QCOMPARE(dados_->valorTotal(dados_->parafuso, almoxarifado), QStringLiteral("0.0000"));
    }

private:
    // Fresh for each test function and each data row, through init and cleanup.
    std::unique_ptr<TestDatabase> base_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<DadosEstoque> dados_;
};

// Runs the tests without a GUI application object; the moc include supplies the meta-object code
// for the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestSaidaItem)
#include "tst_SaidaItem.moc"
