#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/data/Database.h"
#include "tests/support/DadosEstoque.h"
#include "tests/support/TestDatabase.h"
#include "warehouse/Estoque.h"

#include <QProcess>
#include <QtTest>
#include <functional>
#include <memory>

// A transfer between two stockrooms from its first line to its removal: the receiving stockroom's
// incoming note follows every change of the outgoing note, and no change may take back stock the
// receiving stockroom already issued.
class TestTransferencias : public QObject {
    Q_OBJECT

private:
    const QString espelhoRecusado = QStringLiteral(
        "ATENÇÃO: esta nota de entrada esta relacionada à migração de estoque entre almoxarifados e não pode "
        "ser "
        "modificada! Caso seja necessário fazer modificações, elas devem acontecer na nota de saída do "
        "almoxarifado cedente.");

    Database& db() { return *db_; }
    static QString recusa(const std::function<void()>& acao) { return DadosEstoque::recusa(acao); }
    // A line at the unit value given, or -1 for the average.
    QString posta(qint64 anterior, qint64 item, qint64 nota, double quantidade, int valor = -1) {
        return recusa([&] {
            Estoque::SaidaItem(db(), anterior, item, nota, *Decimal::fromDouble(quantidade),
                               Decimal(valor, 0));
        });
    }
    qint64 espelho(qint64 nota) {
        return db()
            .scalar(QStringLiteral("select id from notas_entrada where idtipo = 2 and idorigem = ?"), {nota})
            .toLongLong();
    }
    // The receiving side's header and lines as text.
    QString lado(qint64 nota) {
        QSqlQuery cabecalho = db().exec(
            QStringLiteral("select idalmoxarifado, numero, data, obs, status, cast(valor as varchar(30)) "
                           "from notas_entrada where idtipo = 2 and idorigem = ?"),
            {nota});
        if (!cabecalho.next())
            return QStringLiteral("none");
        QStringList partes;
        for (int i = 0; i < 6; ++i)
            partes << cabecalho.value(i).toString();
        QSqlQuery linhas =
            db().exec(QStringLiteral("select iditem, cast(quantidade as varchar(30)), cast(valor as "
                                     "varchar(30)) from itens_nota_entrada where idnotaentrada = ? "
                                     "order by iditem"),
                      {espelho(nota)});
        while (linhas.next())
            partes << linhas.value(0).toString() + QLatin1Char('x') + linhas.value(1).toString() +
                          QLatin1Char('@') + linhas.value(2).toString();
        return partes.join(QLatin1Char('|'));
    }
    // What the receiving side states: each line's unit value by item, then the note's total.
    QString recebida(qint64 nota) {
        QStringList partes;
        QSqlQuery linhas =
            db().exec(QStringLiteral("select cast(valor as varchar(30)) from itens_nota_entrada "
                                     "where idnotaentrada = ? order by iditem"),
                      {espelho(nota)});
        while (linhas.next())
            partes << linhas.value(0).toString();
        partes << db().scalar(
                          QStringLiteral("select cast(valor as varchar(30)) from notas_entrada where id = ?"),
                          {espelho(nota)})
                      .toString();
        return partes.join(QLatin1Char('|'));
    }
    // The outgoing note's total, as its row and the notes' list state it.
    QString enviada(qint64 nota) {
        const QString linha =
            db().scalar(QStringLiteral("select cast(valor as varchar(30)) from notas_saida where id = ?"),
                        {nota})
                .toString();
        const QString lista =
            db().scalar(QStringLiteral("select cast(valor as varchar(30)) from cnotas_saida where id = ?"),
                        {nota})
                .toString();
        return linha == lista ? linha : linha + QStringLiteral(" but listed ") + lista;
    }
    // The receiving note's total.
    QString totalRecebido(qint64 nota) { return recebida(nota).section(QLatin1Char('|'), -1); }
    // Runs a schema script on the test database as its owner, as the run command does; isql-fb's output
    // when it fails.
    QString runsAsOwner(const QString& script) {
        QFile file(qEnvironmentVariable("VORN_SOURCE_DIR") + QStringLiteral("/db/schema/") + script);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read ") + file.fileName();
        const QByteArray text = file.readAll() + "\nCOMMIT;\nEXECUTE PROCEDURE CONCEDE_DIREITOS;\nCOMMIT;\n";
        QProcess isql;
        isql.setProcessChannelMode(QProcess::MergedChannels);
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-bail"),
                                               QStringLiteral("-user"), base_->owner().user, base_->path()});
        isql.write(text);
        isql.closeWriteChannel();
        if (!isql.waitForFinished(120000))
            return QStringLiteral("isql-fb did not end");
        const QString saida = QString::fromLocal8Bit(isql.readAll());
        return isql.exitCode() == 0 ? QString() : saida;
    }

private Q_SLOTS:
    void initTestCase() { DM1::Modulo = QStringLiteral("MIREL"); }
    void init() {
        base_ = std::make_unique<TestDatabase>();
        db_ = std::make_unique<Database>();
        db_->open(base_->embedded());
    }
    void cleanup() {
        db_.reset();
        base_.reset();
    }

    void lifecycle() {
        DadosEstoque dados(db());
        const qint64 p = dados.parafuso;
        const QString pid = QString::number(p);
        dados.entrada(dados.notaEntrada(dados.central), p, QStringLiteral("10"), QStringLiteral("2"));

        // The transfer note makes the receiving side at once, empty.
        const qint64 nota = dados.notaSaida(dados.central, 2, dados.obras);
        const QString numero =
            db().scalar(QStringLiteral("select numero from notas_saida where id = ?"), {nota}).toString();
        QCOMPARE(lado(nota), QString::number(dados.obras) + "|" + numero + "|2024-03-02||1|0.00");

        // A line moves the stock at the average; a re-post moves the difference.
        QCOMPARE(posta(0, p, nota, 4), QString());
        QCOMPARE(dados.quantidade(p, dados.central), QStringLiteral("6.0000"));
        QCOMPARE(dados.quantidade(p, dados.obras), QStringLiteral("4.0000"));
        QCOMPARE(dados.valorTotal(p, dados.obras), QStringLiteral("8.0000"));
        QCOMPARE(posta(p, p, nota, 6), QString());
        QCOMPARE(dados.quantidade(p, dados.central), QStringLiteral("4.0000"));
        QCOMPARE(dados.quantidade(p, dados.obras), QStringLiteral("6.0000"));
        QCOMPARE(lado(nota), QString::number(dados.obras) + "|" + numero + "|2024-03-02||1|12.00|" + pid +
                                 "x6.0000@2.0000");

        // The header follows: number, date, remarks, status.
        db().exec(
            QStringLiteral("update notas_saida set numero = 900, data = '2024-04-05', obs = 'Obra da praça', "
                           "status = 9 where id = ?"),
            {nota});
        QCOMPARE(lado(nota), QString::number(dados.obras) + "|900|2024-04-05|Obra da praça|9|12.00|" + pid +
                                 "x6.0000@2.0000");
        QCOMPARE(posta(p, p, nota, 5), QStringLiteral("Esta nota já foi encerrada e não pode ser alterada!"));
        db().exec(QStringLiteral("update notas_saida set status = 1 where id = ?"), {nota});

        // Nobody but the outgoing note changes the receiving side, save closing and reopening it.
        const qint64 recebida = espelho(nota);
        QCOMPARE(
            recusa([&] { db().exec(QStringLiteral("delete from notas_entrada where id = ?"), {recebida}); }),
            espelhoRecusado);
        QCOMPARE(recusa([&] {
                     db().exec(QStringLiteral("update notas_entrada set numero = 1 where id = ?"),
                               {recebida});
                 }),
                 espelhoRecusado);
        QCOMPARE(recusa([&] {
                     db().exec(
                         QStringLiteral("update itens_nota_entrada set quantidade = 60 where idnotaentrada "
                                        "= ?"),
                         {recebida});
                 }),
                 espelhoRecusado);
        QCOMPARE(recusa([&] { dados.entrada(recebida, p, QStringLiteral("1"), QStringLiteral("1")); }),
                 espelhoRecusado);
        QCOMPARE(recusa([&] {
                     db().exec(QStringLiteral(
                                   "insert into notas_entrada (idtipo, idalmoxarifado, idorigem, numero, "
                                   "data) values (2, ?, 1, 1, '2024-03-01')"),
                               {dados.obras});
                 }),
                 espelhoRecusado);
        db().exec(QStringLiteral("update notas_entrada set status = 9 where id = ?"), {recebida});
        db().exec(QStringLiteral("update notas_entrada set status = 1 where id = ?"), {recebida});
        // Nor does the transfer change stockroom, kind or destination while it has lines.
        QCOMPARE(recusa([&] {
                     db().exec(QStringLiteral("update notas_saida set iddestino = ? where id = ?"),
                               {dados.almoxarifado(QStringLiteral("Escola")), nota});
                 }),
                 QStringLiteral(
                     "Esta transferência já possui itens e o almoxarifado de destino dela não pode mais "
                     "ser alterado!"));
        QCOMPARE(recusa([&] {
                     db().exec(QStringLiteral("update notas_saida set idtipo = 1 where id = ?"), {nota});
                 }),
                 QStringLiteral("Esta nota já possui itens e o tipo dela não pode mais ser alterado!"));

        // The receiving stockroom issues 5 of its 6: the transfer can shrink to 5, not below.
        const qint64 consumo = dados.notaSaida(dados.obras);
        QCOMPARE(posta(0, p, consumo, 5), QString());
        const QString naoCabe = QStringLiteral("Não é possível reduzir ou excluir a transferência do item "
                                               "\"Parafuso\": o almoxarifado de destino "
                                               "\"Obras\" já deu saída a parte dela!\r\n\r\nEstoque atual no "
                                               "destino: 1\r\nRedução pretendida: %1");
        QCOMPARE(posta(p, p, nota, 3), naoCabe.arg("3"));
        QCOMPARE(recusa([&] {
                     db().exec(QStringLiteral("delete from itens_nota_saida where idnotasaida = ?"), {nota});
                 }),
                 naoCabe.arg("6"));
        QCOMPARE(recusa([&] { db().exec(QStringLiteral("delete from notas_saida where id = ?"), {nota}); }),
                 naoCabe.arg("6"));
        QCOMPARE(dados.quantidade(p, dados.central), QStringLiteral("4.0000"));
        QCOMPARE(dados.quantidade(p, dados.obras), QStringLiteral("1.0000"));
        QCOMPARE(posta(p, p, nota, 5), QString());
        QCOMPARE(dados.quantidade(p, dados.central), QStringLiteral("5.0000"));
        QCOMPARE(dados.quantidade(p, dados.obras), QStringLiteral("0.0000"));

        // Once the issue is undone, the transfer goes with its receiving side, and the stock returns.
        db().exec(QStringLiteral("delete from notas_saida where id = ?"), {consumo});
        db().exec(QStringLiteral("delete from notas_saida where id = ?"), {nota});
        QCOMPARE(lado(nota), QStringLiteral("none"));
        QCOMPARE(dados.quantidade(p, dados.central), QStringLiteral("10.0000"));
        QCOMPARE(dados.valorTotal(p, dados.central), QStringLiteral("20.0000"));
        QCOMPARE(dados.quantidade(p, dados.obras), QStringLiteral("0.0000"));
        QCOMPARE(dados.valorTotal(p, dados.obras), QStringLiteral("0.0000"));
    }

    // A transfer to its own stockroom or to none is refused; a note that becomes a transfer while it has
    // no lines gets its receiving side, and loses it when it stops being one.
    void destinations() {
        DadosEstoque dados(db());
        QCOMPARE(recusa([&] { dados.notaSaida(dados.central, 2, dados.central); }),
                 QStringLiteral(
                     "O almoxarifado de destino não pode ser o mesmo almoxarifado de origem dos itens!"));
        QCOMPARE(recusa([&] { dados.notaSaida(dados.central, 2, 0); }),
                 QStringLiteral("Informe o almoxarifado para a tranferência!"));
        const qint64 nota = dados.notaSaida(dados.central, 1, dados.funcionario);
        QCOMPARE(lado(nota), QStringLiteral("none"));
        db().exec(QStringLiteral("update notas_saida set idtipo = 2, iddestino = ? where id = ?"),
                  {dados.obras, nota});
        QVERIFY(espelho(nota) > 0);
        db().exec(QStringLiteral("update notas_saida set idtipo = 1, iddestino = ? where id = ?"),
                  {dados.funcionario, nota});
        QCOMPARE(lado(nota), QStringLiteral("none"));
    }

    // The receiving stockroom takes exactly the value that left the source, whatever unit value the
    // transfer line shows, through every change of the line: the two stockrooms together always hold the
    // 100.0000 that came in.
    void theValueMovesWhole_data() {
        QTest::addColumn<QString>("quantidade"); // transferred of the 30,000 units worth 100
        QTest::addColumn<QString>("valor");      // the line's unit value: -1 the average, or typed
        QTest::addColumn<QString>("valores");    // the source's and the destination's value then
        QTest::addColumn<QString>("recebida");   // the receiving note's unit value and total then
        QTest::newRow("all units") << "30000"
                                   << "-1"
                                   << "0.0000+100.0000"
                                   << "0.0033|100.00";
        QTest::newRow("all but one") << "29999"
                                     << "-1"
                                     << "0.0033+99.9967"
                                     << "0.0033|100.00";
        QTest::newRow("a third") << "10000"
                                 << "-1"
                                 << "66.6667+33.3333"
                                 << "0.0033|33.33";
        QTest::newRow("typed unit value") << "10000"
                                          << "5"
                                          << "66.6667+33.3333"
                                          << "0.0033|33.33";
    }
    void theValueMovesWhole() {
        QFETCH(QString, quantidade);
        QFETCH(QString, valor);
        QFETCH(QString, valores);
        QFETCH(QString, recebida);
        DadosEstoque dados(db());
        const qint64 p = dados.parafuso;
        const qint64 entrada = dados.notaEntrada(dados.central);
        dados.entrada(entrada, p, QStringLiteral("1"), QStringLiteral("100"));
        dados.entrada(entrada, p, QStringLiteral("29999"), QStringLiteral("0"));
        const auto agora = [&] {
            return dados.valorTotal(p, dados.central) + QLatin1Char('+') + dados.valorTotal(p, dados.obras);
        };
        const qint64 nota = dados.notaSaida(dados.central, 2, dados.obras);
        const auto posta = [&](qint64 anterior, const QString& qtde) {
            Estoque::SaidaItem(db(), anterior, p, nota, *Decimal::fromText(qtde), *Decimal::fromText(valor));
        };
        posta(0, quantidade);
        QCOMPARE(agora(), valores);
        // The receiving note states what arrived, whatever unit value the transfer line shows, and the
        // outgoing note states what left.
        QCOMPARE(this->recebida(nota), recebida);
        QCOMPARE(enviada(nota), totalRecebido(nota));
        // A change moves the difference on both sides; the removal brings everything back.
        posta(p, QStringLiteral("15000"));
        QCOMPARE(agora(), QStringLiteral("50.0000+50.0000"));
        QCOMPARE(this->recebida(nota), QStringLiteral("0.0033|50.00"));
        QCOMPARE(enviada(nota), QStringLiteral("50.00"));
        db().exec(QStringLiteral("delete from notas_saida where id = ?"), {nota});
        QCOMPARE(agora(), QStringLiteral("100.0000+0.0000"));
    }

    // The whole stock of two items goes to another stockroom, with a service: whoever reconciles the
    // receiving note with the stock finds the value that arrived, to the cent. Each stock line's unit
    // value is its worth shared by its units; the service states its own value.
    void theReceivingNoteReconcilesWithTheStock() {
        DadosEstoque dados(db());
        const qint64 entrada = dados.notaEntrada(dados.central);
        dados.entrada(entrada, dados.parafuso, QStringLiteral("1"), QStringLiteral("100"));
        dados.entrada(entrada, dados.parafuso, QStringLiteral("29999"), QStringLiteral("0"));
        dados.entrada(entrada, dados.cadeira, QStringLiteral("1"), QStringLiteral("1"));
        dados.entrada(entrada, dados.cadeira, QStringLiteral("14999"), QStringLiteral("0"));
        const qint64 nota = dados.notaSaida(dados.central, 2, dados.obras);
        QCOMPARE(posta(0, dados.parafuso, nota, 30000), QString());
        QCOMPARE(posta(0, dados.cadeira, nota, 15000), QString());
        QCOMPARE(
            recusa([&] { Estoque::SaidaItem(db(), 0, dados.servico, nota, Decimal(2, 0), Decimal(10, 0)); }),
            QString());
        QCOMPARE(dados.valorTotal(dados.parafuso, dados.obras), QStringLiteral("100.0000"));
        QCOMPARE(dados.valorTotal(dados.cadeira, dados.obras), QStringLiteral("1.0000"));
        // The lines by item: the screw, the chair, the service.
        QCOMPARE(recebida(nota), QStringLiteral("0.0033|0.0001|10.0000|121.00"));
        // Both notes state the value that moved, not the lines' quantities times their unit values.
        QCOMPARE(enviada(nota), QStringLiteral("121.00"));
    }

    // A database made before the outgoing note stated the moved value is brought along by the script the
    // run command applies, but only with no other attachment open: one attached meanwhile, posting and
    // committing, keeps the database as it was, and would otherwise read the notes with what it had
    // learnt of their structure.
    void anEarlierDatabaseStatesTheMovedValue() {
        DadosEstoque dados(db());
        const qint64 entrada = dados.notaEntrada(dados.central);
        dados.entrada(entrada, dados.parafuso, QStringLiteral("1"), QStringLiteral("100"));
        dados.entrada(entrada, dados.parafuso, QStringLiteral("29999"), QStringLiteral("0"));
        const qint64 nota = dados.notaSaida(dados.central, 2, dados.obras);
        const qint64 segunda = dados.notaSaida(dados.central, 2, dados.obras);
        QCOMPARE(posta(0, dados.parafuso, nota, 10000, 5), QString());
        db_->close();
        QCOMPARE(runsAsOwner(QStringLiteral("0260_notas_saida_total.sql")), QString());
        db_->open(base_->embedded());
        QCOMPARE(enviada(nota), QStringLiteral("50000.00"));

        Database outro(QStringLiteral("outro"));
        outro.open(base_->embedded());
        Estoque::SaidaItem(outro, 0, dados.parafuso, segunda, Decimal(5000, 0), Decimal(5, 0));
        QVERIFY(runsAsOwner(QStringLiteral("0486_transferencia_valor_enviado.sql"))
                    .contains(QStringLiteral("O total das notas de saída só pode ser atualizado com os "
                                             "outros terminais desconectados!")));
        QCOMPARE(enviada(nota), QStringLiteral("50000.00"));
        QCOMPARE(enviada(segunda), QStringLiteral("25000.00"));

        outro.close();
        db_->close();
        QCOMPARE(runsAsOwner(QStringLiteral("0486_transferencia_valor_enviado.sql")), QString());
        db_->open(base_->embedded());
        QCOMPARE(enviada(nota), QStringLiteral("33.33"));
        QCOMPARE(enviada(segunda), QStringLiteral("16.67"));
        QCOMPARE(enviada(segunda), totalRecebido(segunda));
    }

private:
    std::unique_ptr<TestDatabase> base_;
    std::unique_ptr<Database> db_;
};

QTEST_GUILESS_MAIN(TestTransferencias)
#include "tst_Transferencias.moc"
