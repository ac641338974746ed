/*
 * Checks the stock, note, stockroom, view and purchase-order rules that the warehouse database
 * enforces on plain SQL and on Estoque::SaidaItem, mostly by comparing the exact refusal text.
 * Each test function gets a fresh embedded TestDatabase, an open Database on it and a DadosEstoque
 * fixture over that connection, built in init and dropped in cleanup, so no state carries between
 * tests. Most tests start from entradaDe10, then try a change, check the message through recusa,
 * and finally confirm that balances, totals or row counts were left as they should be.
 */
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/data/Database.h"
#include "tests/support/DadosEstoque.h"
#include "tests/support/TestDatabase.h"
#include "warehouse/Estoque.h"

#include <QtTest>
#include <functional>
#include <memory>

// What the warehouse database keeps whoever writes to it: stock that entries may no longer lose once
// it was issued, stockrooms and notes that keep the stock they hold, totals, the stock view's rows, the
// documents of deleted rows, and purchase orders that give their requisitions back.
class TestEstoqueRegras : public QObject {
    Q_OBJECT

private:
    // Valid only between init and cleanup, which create and reset the pointer this dereferences;
    // the same holds for dados().
    Database& db() { return *db_; }
    DadosEstoque& dados() { return *dados_; }
    // The tests compare what this returns with the database's full refusal message, so any change
    // to a message's wording breaks the matching QCOMPARE.
    static QString recusa(const std::function<void()>& acao) { return DadosEstoque::recusa(acao); }
    void exec(const QString& sql, const QVariantList& params = {}) { db().exec(sql, params); }
    // Reads the first column of the first row as an int; every caller passes a count(*) query.
    int conta(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toInt();
    }
    // Stock of the consumable in the central stockroom: 10 at 2.00, of which 4 are issued.
    qint64 entradaDe10(qint64* linha = nullptr) {
        // The entry goes on a fresh incoming note in Central, so the note id returned here holds
        // exactly this one line.
        const qint64 nota = dados().notaEntrada(dados().central);
        const qint64 id = dados().entrada(nota, dados().parafuso, QStringLiteral("10"), QStringLiteral("2"));
        // Optional out parameter for the entry line's id, which anEntryShrinksOnlyWithinWhatIsLeft
        // needs to change and delete that line.
        if (linha != nullptr)
            *linha = id;
        // The 4 units go out on a new outgoing note of their own, which leaves 6 in stock;
        // aClosedNoteKeepsItsLines later finds that note through max(id).
        Estoque::SaidaItem(db(), 0, dados().parafuso, dados().notaSaida(dados().central), Decimal(4, 0),
                           Decimal(-1, 0));
        return nota;
    }

private Q_SLOTS:
    void initTestCase() { DM1::Modulo = QStringLiteral("MIREL"); }
    // The order matters: DadosEstoque is built over *db_, which must already be open on the new
    // database.
    void init() {
        base_ = std::make_unique<TestDatabase>();
        db_ = std::make_unique<Database>();
        db_->open(base_->embedded());
        dados_ = std::make_unique<DadosEstoque>(*db_);
    }
    // Reset in reverse order of creation, since dados_ uses db_ and db_ is open on base_.
    void cleanup() {
        dados_.reset();
        db_.reset();
        base_.reset();
    }

    // 10 entered and 4 issued leave 6. A reduction is allowed only up to those 6 units; anything
    // larger is refused and the message names the attempted reduction.
    void anEntryShrinksOnlyWithinWhatIsLeft() {
        qint64 linha = 0;
        const qint64 nota = entradaDe10(&linha);
        const QString recusada =
            QStringLiteral("Não é possível reduzir ou excluir a entrada do item \"Parafuso\": "
                           "parte dela já saiu do almoxarifado \"Central\"!\r\n\r\nEstoque "
                           "atual: 6\r\nRedução pretendida: %1");
        // Lowering the line from 10 to 3 is a reduction of 7, one more than the 6 left, so the
        // reduction quoted is 7.
        QCOMPARE(recusa([&] {
                     exec(QStringLiteral("update itens_nota_entrada set quantidade = 3 where id = ?"),
                          {linha});
                 }),
                 recusada.arg("7"));
        // Deleting the note removes the whole line of 10, so the reduction quoted is 10.
        QCOMPARE(recusa([&] { exec(QStringLiteral("delete from notas_entrada where id = ?"), {nota}); }),
                 recusada.arg("10"));
        // From 10 to 4 is a reduction of exactly the 6 that remain, so it passes and the balance
        // falls to 0.
        exec(QStringLiteral("update itens_nota_entrada set quantidade = 4 where id = ?"), {linha});
        QCOMPARE(dados().quantidade(dados().parafuso, dados().central), QStringLiteral("0.0000"));
        // The line keeps the stock it left behind.
        QCOMPARE(dados().texto(
                     QStringLiteral("select cast(saldo as varchar(30)) from itens_nota_entrada where id = ?"),
                     {linha}),
                 QStringLiteral("0.0000"));
        // A closed note takes no new or changed line.
        exec(QStringLiteral("update notas_entrada set status = 9 where id = ?"), {nota});
        // Status 9 is what this test sets to close the note; after that, even a new line is
        // refused.
        QCOMPARE(recusa([&] {
                     dados().entrada(nota, dados().parafuso, QStringLiteral("1"), QStringLiteral("1"));
                 }),
                 QStringLiteral("Esta nota já foi encerrada e não pode ser alterada!"));
    }

    // Setting status to 0 is how these tests remove a stockroom. It is refused while Central holds
    // the 6 units and allowed once they are issued.
    void aStockroomHoldingStockIsNotDeleted() {
        entradaDe10();
        const QString recusada =
            QStringLiteral("O almoxarifado \"Central\" possui itens em estoque e não pode ser excluído!");
        QCOMPARE(recusa([&] {
                     exec(QStringLiteral("update almoxarifados set status = 0 where id = ?"),
                          {dados().central});
                 }),
                 recusada);
        // With nothing left in stock it may go.
        Estoque::SaidaItem(db(), 0, dados().parafuso, dados().notaSaida(dados().central), Decimal(6, 0),
                           Decimal(-1, 0));
        // Once removed, Central disappears from calmoxarifados, yet the two outgoing notes (the
        // issue of 4 and the issue of 6) and the one entry note stay listed.
        exec(QStringLiteral("update almoxarifados set status = 0 where id = ?"), {dados().central});
        QCOMPARE(conta(QStringLiteral("select count(*) from calmoxarifados where id = ?"), {dados().central}),
                 0);
        // Its documents stay in the lists, with its name.
        QCOMPARE(conta(QStringLiteral("select count(*) from cnotas_saida where almoxarifado = 'Central' and "
                                      "idinstituicao = ?"),
                       {dados().instituicao}),
                 2);
        QCOMPARE(conta(QStringLiteral("select count(*) from cnotas_entrada where almoxarifado = 'Central'")),
                 1);
    }

    // No move brings units into a removed stockroom, where no list would show them.
    void aRemovedStockroomTakesNoStock_data() {
        // Each row names one way units could reach Obras after it has been removed.
        QTest::addColumn<QString>("acao");
        QTest::newRow("incoming line") << "entrada";
        QTest::newRow("incoming line of a new item") << "item novo";
        QTest::newRow("issue undone") << "saida desfeita";
        QTest::newRow("transfer into it") << "transferencia";
    }
    // Obras receives 2 and issues 2, so its balance is 0 and the removal is allowed. Central is
    // given 10 so the transfer row has stock to send.
    void aRemovedStockroomTakesNoStock() {
        QFETCH(QString, acao);
        const qint64 obras = dados().obras;
        const qint64 entrada = dados().notaEntrada(obras);
        dados().entrada(entrada, dados().parafuso, QStringLiteral("2"), QStringLiteral("2"));
        const qint64 saida = dados().notaSaida(obras);
        Estoque::SaidaItem(db(), 0, dados().parafuso, saida, Decimal(2, 0), Decimal(-1, 0));
        dados().entrada(dados().notaEntrada(dados().central), dados().parafuso, QStringLiteral("10"),
                        QStringLiteral("2"));
        exec(QStringLiteral("update almoxarifados set status = 0 where id = ?"), {obras});

        const QString recusa = DadosEstoque::recusa([&] {
            // In order: another line for a balance Obras already has, a line for the chairs it
            // never held, deleting the issue line (which would give back the 2), and an issue from
            // Central on a note that names Obras.
            if (acao == QLatin1String("entrada"))
                dados().entrada(entrada, dados().parafuso, QStringLiteral("1"), QStringLiteral("1"));
            else if (acao == QLatin1String("item novo"))
                dados().entrada(entrada, dados().cadeira, QStringLiteral("1"), QStringLiteral("1"));
            else if (acao == QLatin1String("saida desfeita"))
                exec(QStringLiteral("delete from itens_nota_saida where idnotasaida = ?"), {saida});
            else
                Estoque::SaidaItem(db(), 0, dados().parafuso, dados().notaSaida(dados().central, 2, obras),
                                   Decimal(1, 0), Decimal(-1, 0));
        });
        QCOMPARE(recusa,
                 QStringLiteral("O almoxarifado \"Obras\" foi excluído e não pode mais receber itens!"));
        // No refused action left a positive balance in the removed stockroom.
        QCOMPARE(conta(QStringLiteral("select count(*) from saldo_item where idalmoxarifado = ? and "
                                      "quantidade > 0"),
                       {obras}),
                 0);
        // The refused transfer also left Central's 10 where they were.
        QCOMPARE(dados().quantidade(dados().parafuso, dados().central), QStringLiteral("10.0000"));
    }

    // A closed note keeps its lines: deleting one is refused as any posting on it, and the stock and the
    // total stay. The note itself may still be deleted, its lines with it.
    void aClosedNoteKeepsItsLines_data() {
        QTest::addColumn<QString>("tabela");
        QTest::newRow("incoming") << "notas_entrada";
        QTest::newRow("outgoing") << "notas_saida";
    }
    void aClosedNoteKeepsItsLines() {
        // The same checks run for an incoming and an outgoing note, with tabela choosing which
        // kind gets closed.
        QFETCH(QString, tabela);
        const bool entrada = tabela == QLatin1String("notas_entrada");
        const qint64 nota = entradaDe10();
        // For the outgoing case, the only outgoing note is the one entradaDe10 used for the issue
        // of 4, so max(id) finds it.
        const qint64 fechada =
            entrada ? nota : db().scalar(QStringLiteral("select max(id) from notas_saida")).toLongLong();
        const QString linhas = entrada ? QStringLiteral("itens_nota_entrada where idnotaentrada = ?")
                                       : QStringLiteral("itens_nota_saida where idnotasaida = ?");
        if (entrada) // the issue of 4 goes first: the entry could not go anyway
            exec(QStringLiteral("delete from notas_saida"));
        // Status 9 closes the chosen note.
        exec(QStringLiteral("update ") + tabela + QStringLiteral(" set status = 9 where id = ?"), {fechada});
        const QString antes = dados().quantidade(dados().parafuso, dados().central);

        // Deleting the closed note's line is refused, and its single line, the stock and the note
        // total all stay.
        QCOMPARE(DadosEstoque::recusa([&] { exec(QStringLiteral("delete from ") + linhas, {fechada}); }),
                 QStringLiteral("Esta nota já foi encerrada e não pode ser alterada!"));
        QCOMPARE(conta(QStringLiteral("select count(*) from ") + linhas, {fechada}), 1);
        QCOMPARE(dados().quantidade(dados().parafuso, dados().central), antes);
        // Totals traced: the entry is 10 × 2.00 = 20.00 and the issue is 4 × 2.00 = 8.00.
        QCOMPARE(dados().texto(QStringLiteral("select cast(valor as varchar(30)) from ") + tabela +
                                   QStringLiteral(" where id = ?"),
                               {fechada}),
                 entrada ? QStringLiteral("20.00") : QStringLiteral("8.00"));

        // Deleting the closed note itself is allowed and takes its line along. For the entry this
        // empties the stock (10 back to 0, the issue having gone first); for the issue the 4 come
        // back, giving 10.
        exec(QStringLiteral("delete from ") + tabela + QStringLiteral(" where id = ?"), {fechada});
        QCOMPARE(conta(QStringLiteral("select count(*) from ") + linhas, {fechada}), 0);
        QCOMPARE(dados().quantidade(dados().parafuso, dados().central),
                 entrada ? QStringLiteral("0.0000") : QStringLiteral("10.0000"));
    }

    // A note holding only a service may change stockroom and kind; once it has a stock item, both
    // are refused.
    void aNoteKeepsItsStockroomAndKindWhileItHasStockLines() {
        entradaDe10();
        const qint64 nota = dados().notaSaida(dados().central, 1, dados().funcionario);
        Estoque::SaidaItem(db(), 0, dados().servico, nota, Decimal(1, 0), Decimal(10, 0));
        // Only a service on it: it may still move and change kind.
        exec(QStringLiteral("update notas_saida set idalmoxarifado = ?, idtipo = 0 where id = ?"),
             {dados().obras, nota});
        // Moved back to Central before the screw is posted, so the issue draws on Central's 6.
        exec(QStringLiteral("update notas_saida set idalmoxarifado = ? where id = ?"),
             {dados().central, nota});
        // Central now has 5: 10 in, 4 issued by entradaDe10, 1 here.
        Estoque::SaidaItem(db(), 0, dados().parafuso, nota, Decimal(1, 0), Decimal(-1, 0));
        QCOMPARE(
            recusa([&] {
                exec(QStringLiteral("update notas_saida set idalmoxarifado = ? where id = ?"),
                     {dados().obras, nota});
            }),
            QStringLiteral(
                "Esta nota já possui itens de estoque e o almoxarifado dela não pode mais ser alterado!"));
        QCOMPARE(
            recusa([&] { exec(QStringLiteral("update notas_saida set idtipo = 1 where id = ?"), {nota}); }),
            QStringLiteral("Esta nota já possui itens de estoque e o tipo dela não pode mais ser alterado!"));
        // The fleet program's note: stockroom 0 with services, then the stockroom of its first stock item.
        const qint64 frota = dados().notaSaida(0, 3, 55);
        // Posted while the note's stockroom is still 0; this works only because the item is a
        // service.
        Estoque::SaidaItem(db(), 0, dados().servico, frota, Decimal(2, 0), Decimal(10, 0));
        // Setting the stockroom is allowed because the note so far holds only services.
        exec(QStringLiteral("update notas_saida set idalmoxarifado = ? where id = ?"),
             {dados().central, frota});
        Estoque::SaidaItem(db(), 0, dados().parafuso, frota, Decimal(1, 0), Decimal(-1, 0));
        // 10 − 4 − 1 − 1: the issues from entradaDe10, from the note above and from this one.
        QCOMPARE(dados().quantidade(dados().parafuso, dados().central), QStringLiteral("4.0000"));
        // An incoming note likewise.
        const qint64 entrada = dados().notaEntrada(dados().obras);
        // With a stock line on it, the incoming note from Obras can no longer move to Central.
        dados().entrada(entrada, dados().parafuso, QStringLiteral("1"), QStringLiteral("1"));
        QCOMPARE(
            recusa([&] {
                exec(QStringLiteral("update notas_entrada set idalmoxarifado = ? where id = ?"),
                     {dados().central, entrada});
            }),
            QStringLiteral(
                "Esta nota já possui itens de estoque e o almoxarifado dela não pode mais ser alterado!"));
    }

    // idorigem is always 0 here, so only the kind decides: kinds 1 and 3 need an origin and are
    // refused with different messages, while kind 0 is accepted without one.
    void incomingNotesNeedTheirOrigin() {
        const QString insere =
            QStringLiteral("insert into notas_entrada (idtipo, idalmoxarifado, idorigem, numero, "
                           "data) values (?, ?, 0, 7, current_date)");
        QCOMPARE(recusa([&] {
                     exec(insere, {1, dados().central});
                 }),
                 QStringLiteral("Informe o fornecedor da nota de entrada"));
        QCOMPARE(recusa([&] {
                     exec(insere, {3, dados().central});
                 }),
                 QStringLiteral("Informe o funcionário que fez a devolução!"));
        exec(insere, {0, dados().central});
    }

    // Each line rounded to cents, added up: 3 x 0.3333 = 0.9999 gives 1.00, 1 x 0.005 gives 0.01.
    void noteTotalsAreExact() {
        // Two lines: screws at 3 × 0.3333 and chairs at 1 × 0.005.
        const qint64 entrada = dados().notaEntrada(dados().central);
        const qint64 linha =
            dados().entrada(entrada, dados().parafuso, QStringLiteral("3"), QStringLiteral("0.3333"));
        dados().entrada(entrada, dados().cadeira, QStringLiteral("1"), QStringLiteral("0.005"));
        auto total = [&] {
            return dados().texto(
                QStringLiteral("select cast(valor as varchar(30)) from notas_entrada where id = ?"),
                {entrada});
        };
        // 0.9999 rounds to 1.00 and 0.005 to 0.01, which makes 1.01.
        QCOMPARE(total(), QStringLiteral("1.01"));
        // Screw line becomes 3 × 0.5 = 1.50, plus 0.01, giving 1.51.
        exec(QStringLiteral("update itens_nota_entrada set valor = 0.5 where id = ?"), {linha});
        QCOMPARE(total(), QStringLiteral("1.51"));
        // Only the chair line is left, so the total is its 0.01.
        exec(QStringLiteral("delete from itens_nota_entrada where id = ?"), {linha});
        QCOMPARE(total(), QStringLiteral("0.01"));
        // A note that goes takes its lines, and their stock, with it.
        exec(QStringLiteral("delete from notas_entrada where id = ?"), {entrada});
        // The chair's unit left with the deleted note, and no entry line remains at all.
        QCOMPARE(dados().quantidade(dados().cadeira, dados().central), QStringLiteral("0.0000"));
        QCOMPARE(conta(QStringLiteral("select count(*) from itens_nota_entrada")), 0);
    }

    // Every filter the windows put on the stock view gives an item at most once; services have one row
    // with no stockroom and never a balance, even after an entry; a balance at zero stays listed.
    void stockViewRows() {
        // Stock after setup: screws 6 in Central and 1 in Obras, the service entered in Central at
        // 40, chairs 1 in and 1 out of Central (balance 0).
        entradaDe10();
        dados().entrada(dados().notaEntrada(dados().obras), dados().parafuso, QStringLiteral("1"),
                        QStringLiteral("3"));
        dados().entrada(dados().notaEntrada(dados().central), dados().servico, QStringLiteral("1"),
                        QStringLiteral("40"));
        dados().entrada(dados().notaEntrada(dados().central), dados().cadeira, QStringLiteral("1"),
                        QStringLiteral("9"));
        Estoque::SaidaItem(db(), 0, dados().cadeira, dados().notaSaida(dados().central), Decimal(1, 0),
                           Decimal(-1, 0));
        // The service entry created no row in saldo_item.
        QCOMPARE(conta(QStringLiteral("select count(*) from saldo_item where iditem = ?"), {dados().servico}),
                 0);
        // Central's screws, Central's chairs at zero and the single service row, which these
        // queries pick out by kind 2: 3 rows.
        QCOMPARE(
            conta(QStringLiteral("select count(*) from csaldo_item where idalmoxarifado = ? or idtipo = 2"),
                  {dados().central}),
            3);
        // With the same filter no item appears twice, even though the service has no stockroom.
        QCOMPARE(conta(QStringLiteral(
                           "select count(*) from (select iditem from csaldo_item where idalmoxarifado = ? or "
                           "idtipo = 2 group by iditem having count(*) > 1)"),
                       {dados().central}),
                 0);
        for (qint64 item : {dados().parafuso, dados().servico, dados().cadeira})
            QCOMPARE(conta(QStringLiteral(
                               "select count(*) from csaldo_item where (idalmoxarifado = ? or idalmoxarifado "
                               "is null) and iditem = ?"),
                           {dados().central, item}),
                     1);
        // The service row still carries the value of its entry.
        QCOMPARE(
            dados().texto(
                QStringLiteral("select cast(valormedio as varchar(30)) from csaldo_item where iditem = ?"),
                {dados().servico}),
            QStringLiteral("40.0000"));
        // Screws in Central (6), screws in Obras (1) and the service: 3. The chairs at 0 fall
        // below 0.01 and are left out.
        QCOMPARE(
            conta(QStringLiteral("select count(*) from csaldo_item where quantidade >= 0.01 or idtipo = 2")),
            3);
        // The chairs stay listed in Central with a 0.0000 balance.
        QCOMPARE(dados().texto(QStringLiteral(
                                   "select cast(quantidade as varchar(30)) from csaldo_item where iditem = ? "
                                   "and idalmoxarifado = ?"),
                               {dados().cadeira, dados().central}),
                 QStringLiteral("0.0000"));
        // An item that has been on notes does not turn into a service, nor the service into stock.
        QCOMPARE(recusa([&] {
                     // Both items have been on notes, so moving either into or out of kind 2 is
                     // refused.
                     exec(QStringLiteral("update itens set idtipo = 2 where id = ?"), {dados().parafuso});
                 }),
                 QStringLiteral(
                     "O item \"Parafuso\" já possui entradas ou saídas e não pode passar a ser ou deixar de "
                     "ser um serviço!"));
        QCOMPARE(recusa([&] {
                     exec(QStringLiteral("update itens set idtipo = 0 where id = ?"), {dados().servico});
                 }),
                 QStringLiteral(
                     "O item \"Mão de obra\" já possui entradas ou saídas e não pode passar a ser ou deixar "
                     "de ser um serviço!"));
        // Going from kind 0 to 1 does not touch the service kind, so it is accepted.
        exec(QStringLiteral("update itens set idtipo = 1 where id = ?"), {dados().parafuso});
    }

    // Deleting a purchase order gives back the requisitions it attended, open again, in the same
    // transaction; refused and closed ones keep their status. Lines go with their documents.
    void aPurchaseOrderGivesItsRequisitionsBack() {
        const QString compra =
            QStringLiteral("insert into compras (numero, data, idalmoxarifado, idrequisitante) "
                           "values (?, current_date, ?, ?) returning id");
        // The order's number is 1, which the view shows for the requisition it attended.
        const qint64 ordem = db().scalar(compra, {1, dados().central, dados().funcionario}).toLongLong();
        exec(QStringLiteral(
                 "insert into itens_compra (idcompra, iditem, quantidade, valor) values (?, ?, 2, 3)"),
             {ordem, dados().parafuso});
        QList<qint64> requisicoes;
        // Each requisition gets one line so that its deletion can be checked at the end.
        for (int status : {2, 3, 99}) {
            const qint64 id =
                db().scalar(QStringLiteral("insert into requisicoes (numero, data, idalmoxarifado, "
                                           "idrequisitante, idcompra, status) values (?, current_date, "
                                           "?, ?, ?, ?) returning id"),
                            {status, dados().central, dados().funcionario, ordem, status})
                    .toLongLong();
            exec(QStringLiteral(
                     "insert into itens_requisicao (idrequisicao, iditem, quantidade) values (?, ?, 1)"),
                 {id, dados().parafuso});
            requisicoes << id;
        }
        // The first requisition (status 2) is shown in the view with the order's number and as
        // attended.
        QCOMPARE(dados().texto(
                     QStringLiteral("select ordemcompra || ' ' || cstatus from crequisicoes where id = ?"),
                     {requisicoes.first()}),
                 QStringLiteral("1 Atendida"));
        // Only while it is open.
        exec(QStringLiteral("update compras set status = 99 where id = ?"), {ordem});
        // Status 99 on the order blocks its deletion, and its line stays.
        QCOMPARE(
            recusa([&] { exec(QStringLiteral("delete from compras where id = ?"), {ordem}); }),
            QStringLiteral("ATENÇÃO: o status desta ordem de compra esta definido como \"Encerrada\" e por "
                           "este motivo ela não pode mais ser excluída!"));
        QCOMPARE(conta(QStringLiteral("select count(*) from itens_compra")), 1);
        // Reopened with status 1, the order can be deleted, and its line goes with it.
        exec(QStringLiteral("update compras set status = 1 where id = ?"), {ordem});
        exec(QStringLiteral("delete from compras where id = ?"), {ordem});
        QCOMPARE(conta(QStringLiteral("select count(*) from itens_compra")), 0);
        QStringList estados;
        QSqlQuery requisicao =
            db().exec(QStringLiteral("select status, coalesce(idcompra, 0) from requisicoes order by id"));
        while (requisicao.next())
            estados << requisicao.value(0).toString() + QLatin1Char('/') + requisicao.value(1).toString();
        // Status 2 returned to 1, 3 and 99 kept theirs, and all three lost the order id (shown as
        // 0 through coalesce).
        QCOMPARE(estados, (QStringList{"1/0", "3/0", "99/0"}));
        exec(QStringLiteral("delete from requisicoes"));
        QCOMPARE(conta(QStringLiteral("select count(*) from itens_requisicao")), 0);
        // Numbers are unique over every institution.
        db().scalar(compra, {5, dados().central, dados().funcionario});
        // The second insert repeats number 5 with a different stockroom and fails on the
        // UQ_COMPRAS_NUMERO constraint.
        QVERIFY(recusa([&] {
                    db().scalar(compra, {5, dados().obras, dados().funcionario});
                }).contains("UQ_COMPRAS_NUMERO"));
    }

private:
    // Owned by the test object, rebuilt for each test function in init and released in cleanup.
    std::unique_ptr<TestDatabase> base_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<DadosEstoque> dados_;
};

// QtTest runs init before each test function and cleanup after it, and for the data-driven tests
// it does so once per data row.
QTEST_GUILESS_MAIN(TestEstoqueRegras)
#include "tst_EstoqueRegras.moc"
