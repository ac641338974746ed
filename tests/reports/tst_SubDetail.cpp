/*
 * Tests sub-detail bands fed by SQL datasets against a test database, and the SqlDataset class
 * itself. initTestCase creates the tables mestre and detalhe once, and every test reads them:
 * three masters, where the first and third have details and the second has none. Report tests
 * build nodes with ReportFixture, bind a master dataset to the report and a detail dataset to the
 * sub-detail node, prepare, and compare the first page's texts from top to bottom. The remaining
 * tests call SqlDataset directly for parameter names, field kinds, errors on open and the refusal
 * of statements that write.
 */
#include "core/base/AppError.h"
#include "core/data/ConsultaLeitura.h"
#include "core/data/Database.h"
#include "reports/engine/ReportLayout.h"
#include "reports/engine/SqlDataset.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using namespace ReportFixture;

namespace {

// The texts of the first page from top to bottom.
QStringList textsInOrder(const PreparedReport& prepared) {
    // Only plain TextItem items are collected, each paired with its top edge.
    std::vector<std::pair<double, QString>> texts;
    for (const PageItem& item : prepared.pages.front().items) {
        if (const auto* text = std::get_if<TextItem>(&item))
            texts.emplace_back(text->rect.top(), text->text);
    }
    // stable_sort keeps texts with the same top in the order the page lists them, so texts
    // standing side by side keep a fixed order.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList result;
    for (const auto& [top, text] : texts)
        result << text;
    return result;
}

} // namespace

class TestSubDetail : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The embedded database opens once per run, and the tables stay for every test; a test
        // that adds rows must take them out again, as statementsOnlyRead does.
        db_.open(base_.embedded());
        db_.exec(QStringLiteral("create table mestre (id integer not null primary key, nome varchar(20), "
                                "grupo varchar(5))"));
        db_.exec(QStringLiteral("create table detalhe (id integer not null primary key, idmestre integer, "
                                "descricao varchar(20))"));
        db_.exec(QStringLiteral("insert into mestre values (1, 'M1', 'G1')"));
        db_.exec(QStringLiteral("insert into mestre values (2, 'M2', 'G1')"));
        db_.exec(QStringLiteral("insert into mestre values (3, 'M3', 'G2')"));
        // By id, details 1 and 3 belong to master 1 and detail 2 to master 3, so ordering by id
        // lists d1a before d1b, and master 2 has no detail.
        db_.exec(QStringLiteral("insert into detalhe values (1, 1, 'd1a')"));
        db_.exec(QStringLiteral("insert into detalhe values (2, 3, 'd3a')"));
        db_.exec(QStringLiteral("insert into detalhe values (3, 1, 'd1b')"));
    }

    void detailsFollowTheirMaster_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("masterFields");
        QTest::addColumn<QString>("linkedFields");
        QTest::addColumn<bool>("inGroup");
        QTest::addColumn<QStringList>("expected");
        // Each master's NOME is followed by its details, and M2 has none. In the grouped case each
        // group's GRUPO header comes first: G1 above M1 and M2, G2 above M3.
        const QStringList plain{"M1", "d1a", "d1b", "M2", "M3", "d3a"};
        const QStringList grouped{"G1", "M1", "d1a", "d1b", "M2", "G2", "M3", "d3a"};
        // masterFields names the master field that feeds the query's :ID parameter; linkedFields
        // stays empty.
        QTest::newRow("by parameters") << "select descricao from detalhe where idmestre = :ID order by id"
                                       << "ID"
                                       << "" << false << plain;
        // No master field is listed and the parameter is the lower-case :id, yet the master's ID
        // is expected to reach it, so the parameter is matched against the master's fields
        // ignoring case.
        QTest::newRow("by parameters, any master field")
            << "select descricao from detalhe where idmestre = :id order by id"
            << ""
            << "" << false << plain;
        // No parameter: every detail row is read, and only those whose IDMESTRE equals the
        // master's ID print under it.
        QTest::newRow("by linked fields") << "select idmestre, descricao from detalhe order by id"
                                          << "ID"
                                          << "IDMESTRE" << false << plain;
        // Both field lists end with a line break and the query has an extra column; the lists are
        // read line by line, and the extra column plays no part in the link.
        QTest::newRow("linked fields on lines")
            << "select idmestre, id as dummy, descricao from detalhe order by id"
            << "ID\r\n"
            << "IDMESTRE\r\n"
            << false << plain;
        // The sub-detail sits in a group, and its master data is still the report's dataset, so
        // each master row still drives its details inside its group.
        QTest::newRow("inside a group the master is the report")
            << "select descricao from detalhe where idmestre = :ID order by id"
            << "ID"
            << "" << true << grouped;
    }
    void detailsFollowTheirMaster() {
        QFETCH(QString, sql);
        QFETCH(QString, masterFields);
        QFETCH(QString, linkedFields);
        QFETCH(bool, inGroup);
        QFETCH(QStringList, expected);

        auto report = ReportFixture::report(400, 600);
        ReportNode* holder = report.get();
        // In the grouped case the detail band and the sub-detail go into the group, which breaks
        // on GRUPO and has a header band printing it.
        if (inGroup) {
            holder = &report->add(ObjectKind::Group, QStringLiteral("RLGroup1"));
            holder->dataField = QStringLiteral("GRUPO");
            control(band(*holder, BandType::Header, 20), ObjectKind::DataText, QStringLiteral("GRUPO"), 0, 0);
        }
        control(band(*holder, BandType::Detail, 20), ObjectKind::DataText, QStringLiteral("NOME"), 0, 0);
        ReportNode& sub = holder->add(ObjectKind::SubDetail, QStringLiteral("RLSubDetail1"));
        // masterLink ties the sub-detail's rows to the current master row, whether by parameters
        // or by linked fields; withoutMasterLinkEveryRowPrintsForEachMaster shows the opposite.
        sub.masterLink = true;
        sub.masterFields = masterFields;
        sub.linkedFields = linkedFields;
        // The data of a control in the sub-detail's band is the sub-detail's.
        control(band(sub, BandType::Detail, 20), ObjectKind::DataText, QStringLiteral("DESCRICAO"), 40, 0);

        // The master query's ID column is the one the :ID parameter or the IDMESTRE link refers
        // to.
        SqlDataset master(db_.handle(), QStringLiteral("select id, nome, grupo from mestre order by id"));
        master.open();
        SqlDataset details(db_.handle(), sql);
        details.open();
        ReportLayout layout(*report);
        layout.setDataset(*report, &master);
        // Each dataset is bound to its node: the master to the report, the details to the
        // sub-detail, whose band's control reads DESCRICAO from them.
        layout.setDataset(sub, &details);
        const PreparedReport prepared = layout.prepare();
        // No message is expected; a failing detail query leaves one, as
        // aFailingDetailQueryDoesNotStopTheReport shows.
        QVERIFY2(prepared.messages.isEmpty(), qPrintable(prepared.messages.join(' ')));
        QCOMPARE(textsInOrder(prepared), expected);
    }

    void withoutMasterLinkEveryRowPrintsForEachMaster() {
        auto report = ReportFixture::report(400, 600);
        control(band(*report, BandType::Detail, 20), ObjectKind::DataText, QStringLiteral("NOME"), 0, 0);
        ReportNode& sub = report->add(ObjectKind::SubDetail, QStringLiteral("RLSubDetail1"));
        control(band(sub, BandType::Detail, 20), ObjectKind::DataText, QStringLiteral("DESCRICAO"), 40, 0);
        // Masters 1 and 2 only, with no masterLink set on the sub-detail.
        SqlDataset master(db_.handle(),
                          QStringLiteral("select id, nome from mestre where id < 3 order by id"));
        master.open();
        // The details are fixed to master 1's two rows by the query itself.
        SqlDataset details(db_.handle(),
                           QStringLiteral("select descricao from detalhe where idmestre = 1 order by id"));
        details.open();
        ReportLayout layout(*report);
        layout.setDataset(*report, &master);
        layout.setDataset(sub, &details);
        // Both of master 1's rows print under each master, M2 included.
        QCOMPARE(textsInOrder(layout.prepare()), (QStringList{"M1", "d1a", "d1b", "M2", "d1a", "d1b"}));
    }

    void aFailingDetailQueryDoesNotStopTheReport() {
        auto report = ReportFixture::report(400, 600);
        control(band(*report, BandType::Detail, 20), ObjectKind::DataText, QStringLiteral("NOME"), 0, 0);
        ReportNode& sub = report->add(ObjectKind::SubDetail, QStringLiteral("RLSubDetail1"));
        sub.masterLink = true;
        control(band(sub, BandType::Detail, 20), ObjectKind::DataText, QStringLiteral("DESCRICAO"), 40, 0);
        SqlDataset master(db_.handle(), QStringLiteral("select id, nome from mestre order by id"));
        master.open();
        // The master of id 2 divides by zero; the master of id 1 gets its own details.
        SqlDataset details(db_.handle(),
                           QStringLiteral("select descricao from detalhe where idmestre = "
                                          "-cast(:ID as integer) / (cast(:ID as integer) - 2)"));
        details.open();
        ReportLayout layout(*report);
        layout.setDataset(*report, &master);
        layout.setDataset(sub, &details);
        const PreparedReport prepared = layout.prepare();
        // The report goes on past master 2's failure: M2 and M3 still print.
        QCOMPARE(textsInOrder(prepared), (QStringList{"M1", "d1a", "d1b", "M2", "M3"}));
        // One message, for the one failing master, prefixed with the sub-detail's object name.
        QCOMPARE(prepared.messages.size(), 1);
        QVERIFY(prepared.messages[0].startsWith(QStringLiteral("Objeto \"RLSubDetail1\": ")));
    }

    void parametersOfAStatement() {
        QCOMPARE(SqlDataset::parameterNames(QStringLiteral("select a from t where b = :ID and c = ':NOTE' "
                                                           "and d = :Id -- :COMMENT\n and e = :X /* :Y */")),
                 (QStringList{"ID", "Id", "X"}));
    }

    void fieldsOfAStatement() {
        // One column of each kind the dataset tells apart: integer, numeric with scale 2, date,
        // text blob, binary blob and varchar.
        db_.exec(
            QStringLiteral("create table campos (i integer, n numeric(15,2), d date, t blob sub_type text, "
                           "b blob sub_type binary, v varchar(5))"));
        db_.exec(QStringLiteral(
            "insert into campos values (1, 2.5, '2024-03-05', 'texto longo', x'0102', 'abc')"));
        SqlDataset dataset(db_.handle(), QStringLiteral("select * from campos"));
        dataset.open();
        using Kind = ReportDataset::FieldKind;
        QCOMPARE(dataset.fieldCount(), 6);
        QCOMPARE(dataset.field(0).kind, Kind::Integer);
        QCOMPARE(dataset.field(1).kind, Kind::Decimal);
        // scale carries the numeric's two decimal places.
        QCOMPARE(dataset.field(1).scale, 2);
        QCOMPARE(dataset.field(2).kind, Kind::Date);
        QCOMPARE(dataset.field(3).kind, Kind::Memo);
        // A text blob comes back as a string, and a binary blob as its bytes.
        QCOMPARE(dataset.value(0, 3), QVariant(QStringLiteral("texto longo")));
        QCOMPARE(dataset.field(4).kind, Kind::Blob);
        QCOMPARE(dataset.value(0, 4).toByteArray(), QByteArray("\x01\x02", 2));
        // The lower-case name "v" finds the column created as v, and an unknown name gives -1.
        QCOMPARE(dataset.fieldIndex(QStringLiteral("v")), 5);
        QCOMPARE(dataset.fieldIndex(QStringLiteral("nada")), -1);
    }

    void badStatementSaysWhy() {
        SqlDataset dataset(db_.handle(), QStringLiteral("select nada from tabela_que_nao_existe"));
        // open() must throw AppError; reaching QFAIL means it returned normally.
        try {
            dataset.open();
            QFAIL("no error");
        } catch (const AppError& error) {
            // The message names the missing table, compared ignoring case.
            QVERIFY(error.message().contains(QStringLiteral("TABELA_QUE_NAO_EXISTE"), Qt::CaseInsensitive));
        }
        // After the failed open, the dataset holds no rows.
        QCOMPARE(dataset.rowCount(), 0);
    }

    // A report's statement only reads: one that writes is refused and changes nothing, while a query
    // takes its master's values, text with accents included.
    void statementsOnlyRead_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("error");
        // A plain DELETE is refused with the message ConsultaLeitura::naoConsulta.
        QTest::newRow("delete") << "delete from mestre" << ConsultaLeitura::naoConsulta;
        // The block returns rows like a query but deletes inside; the refusal it meets must
        // mention read-only.
        QTest::newRow("block that writes as it returns rows")
            << "execute block returns (n integer) as begin delete from mestre; n = 1; suspend; end"
            << "read-only";
        // An empty error means the open must succeed. :NOME appears twice and takes 'Ação' both
        // times; with ID 2, rows 2 and 4 match, which gives the two rows checked.
        QTest::newRow("parameters, text with accents")
            << "select id from mestre where nome = :NOME or id = :ID or nome = :NOME"
            << "";
    }

    void statementsOnlyRead() {
        QFETCH(QString, sql);
        QFETCH(QString, error);
        // Row 4, with an accented name, is present for every data row; update or insert keeps it
        // single if a previous row left it.
        db_.exec(QStringLiteral("update or insert into mestre values (4, 'Ação', 'G3') matching (id)"));
        SqlDataset dataset(db_.handle(), sql);
        QString message;
        try {
            // The key "nome" is lower case while the query says :NOME, so parameter values are
            // matched ignoring case.
            dataset.open({{QStringLiteral("nome"), QStringLiteral("Ação")}, {QStringLiteral("ID"), 2}});
        } catch (const AppError& e) {
            message = e.message();
        }
        if (error.isEmpty()) {
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QCOMPARE(dataset.rowCount(), 2);
        } else {
            QVERIFY2(message.contains(error, Qt::CaseInsensitive), qPrintable(message));
        }
        // Whatever the row, the table still has its four rows: nothing was deleted.
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from mestre")).toInt(), 4);
        // Row 4 is taken out again, so the other tests see only the three masters of initTestCase.
        db_.exec(QStringLiteral("delete from mestre where id = 4"));
    }

private:
    // Declared before db_, so the test database is made before the connection opens on it and is
    // destroyed after the connection.
    TestDatabase base_;
    Database db_;
};

QTEST_MAIN(TestSubDetail)
#include "tst_SubDetail.moc"
