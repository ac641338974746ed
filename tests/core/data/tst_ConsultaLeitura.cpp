/*
 * Runs ConsultaLeitura against an embedded Firebird database. initTestCase builds once the state
 * every case checks: contas with three rows whose saldo sums to 60, an empty registro, and a
 * selectable procedure that writes to registro for each row it returns. In SoConsultas mode,
 * statements that are not queries are refused outright, while blocks and procedures that return
 * rows are stopped by the database as read-only writes. After each case the data and the catalogue
 * must be as they were. descreve must name columns without running anything, and the unrestricted
 * mode must still give a procedure's row.
 */
#include "core/base/AppError.h"
#include "core/data/ConsultaLeitura.h"
#include "core/data/Database.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

// SQL that users write runs only as a query and only reads: whatever else it tries is refused and
// leaves the database as it was.
class TestConsultaLeitura : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The tables are created once for the whole class, so every row of soConsultas relies on
    // nothing else changing them.
    void initTestCase() {
        db_.open(base_.embedded());
        db_.exec(
            QStringLiteral("create table contas (id integer primary key, nome varchar(40), saldo integer)"));
        db_.exec(QStringLiteral("create table registro (id integer)"));
        db_.exec(QStringLiteral("insert into contas values (1, 'Água', 10)"));
        db_.exec(QStringLiteral("insert into contas values (2, 'Luz', 20)"));
        db_.exec(QStringLiteral("insert into contas values (3, 'Gás', 30)"));
        // Each row the procedure suspends first inserts into registro, so reading from it would
        // leave registro non-empty.
        db_.exec(QStringLiteral("create procedure conta_e_registra returns (n integer) as begin "
                                "for select id from contas into :n do begin "
                                "insert into registro values (:n); suspend; end end"));
    }

    void soConsultas_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("erro"); // empty: it runs
        QTest::addColumn<int>("linhas");
        // Plain statements that are not queries fail with this message; blocks that return rows
        // get past that check and must instead fail at the database with a read-only error.
        const QString naoConsulta = ConsultaLeitura::naoConsulta;
        QTest::newRow("delete") << "delete from contas" << naoConsulta << 0;
        QTest::newRow("update in a block")
            << "execute block as begin update contas set saldo = 0; end" << naoConsulta << 0;
        QTest::newRow("update in a block that returns rows")
            << "execute block returns (n integer) as begin update contas set saldo = 0; n = 1; suspend; end"
            << "read-only" << 0;
        // Even an autonomous transaction, which would commit on its own, must be stopped.
        QTest::newRow("autonomous transaction")
            << "execute block returns (n integer) as begin in autonomous transaction do "
               "delete from contas; n = 1; suspend; end"
            << "read-only" << 0;
        QTest::newRow("definition") << "create table invasora (id integer)" << naoConsulta << 0;
        QTest::newRow("selectable procedure that writes") << "select n from conta_e_registra"
                                                          << "read-only" << 0;
        // Only saldo 20 and 30 pass, giving 2 rows.
        QTest::newRow("select") << "select nome from contas where saldo > 10"
                                << "" << 2;
        // count(*) gives a single row.
        QTest::newRow("common table expression")
            << "with grandes as (select id from contas where saldo >= 20) select count(*) from grandes"
            << "" << 1;
    }

    void soConsultas() {
        QFETCH(QString, sql);
        QFETCH(QString, erro);
        QFETCH(int, linhas);
        QString mensagem;
        int lidas = 0;
        try {
            // Refusals may come from the constructor or while fetching, so both sit inside the
            // try.
            ConsultaLeitura consulta(db_, sql, ConsultaLeitura::Comandos::SoConsultas);
            while (consulta.proxima())
                ++lidas;
        } catch (const AppError& e) {
            mensagem = e.message();
        }
        if (erro.isEmpty()) {
            QVERIFY2(mensagem.isEmpty(), qPrintable(mensagem));
            QCOMPARE(lidas, linhas);
        } else {
            // Only part of the message is checked, ignoring case, because read-only errors are
            // worded by the database.
            QVERIFY2(mensagem.contains(erro, Qt::CaseInsensitive), qPrintable(mensagem));
        }
        // Counting 3 rows with saldo summing to 60 shows no delete or update took effect.
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) || ':' || sum(saldo) from contas")).toString(),
                 QStringLiteral("3:60"));
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from registro")).toInt(), 0);
        // Unquoted names are stored uppercase in the catalogue, so the table created as invasora
        // is looked up as INVASORA.
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from rdb$relations where "
                                           "rdb$relation_name = 'INVASORA'"))
                     .toInt(),
                 0);
    }

    // The columns come from the prepared statement: nothing runs, not even a delete.
    void descreverNaoExecuta() {
        const QList<CampoTabela> campos =
            ConsultaLeitura::descreve(db_, QStringLiteral("select * from contas"));
        QCOMPARE(campos.size(), 3);
        QCOMPARE(campos.at(1).nome, QStringLiteral("NOME"));
        QCOMPARE(campos.at(1).tipo, CampoTabela::Tipo::Texto);
        QCOMPARE(campos.at(2).tipo, CampoTabela::Tipo::Inteiro32);
        // A delete yields no columns, and the count below shows it was not run.
        QVERIFY(ConsultaLeitura::descreve(db_, QStringLiteral("delete from contas")).isEmpty());
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from contas")).toInt(), 3);
    }

    // Without the restriction a procedure call still gives its one row (the import sources use it).
    void todosOsComandosDaoALinhaDoProcedimento() {
        db_.exec(
            QStringLiteral("create procedure dobro (x integer) returns (y integer) as begin y = 2 * x; end"));
        // No restriction is passed, so execute procedure is allowed and gives its output
        // parameters as one row.
        ConsultaLeitura consulta(db_, QStringLiteral("execute procedure dobro(21)"));
        QVERIFY(consulta.proxima());
        // y = 2 × 21 = 42.
        QCOMPARE(consulta.valor(0).toLongLong(), 42);
        QVERIFY(!consulta.proxima());
    }

private:
    // Declared before db_, so the database exists before the connection opens and is destroyed
    // after it closes.
    TestDatabase base_;
    Database db_{QStringLiteral("leitura")};
};

QTEST_GUILESS_MAIN(TestConsultaLeitura)
#include "tst_ConsultaLeitura.moc"
