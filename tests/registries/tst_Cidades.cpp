/*
 * Checks the municipality catalogue that a newly created test database already holds, read through
 * a plain Database connection with no windows. Tests count rows, codes and states, tie the leading
 * digits of each code to a single state, look sample cities up both by code and by name and state,
 * and insert one city inside a Transaction that is never committed. No test leaves data behind, so
 * the result does not depend on the order of the tests.
 */
#include "core/data/Database.h"
#include "core/data/Transaction.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

namespace {

// Rows in the source data (IBGE's list as of 2025: Boa Esperança do Norte/MT made it 5,571).
constexpr int kMunicipios = 5571;

} // namespace

// The city catalogue that every new database carries, read back over the programs' own UTF-8
// attachment so that the WIN1252 columns must round-trip the accents.
class TestCidades : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { db_.open(base_.embedded()); }

    void everyMunicipalityOnceInTheTwentySevenStates() {
        // The row count and the distinct-code count both equal the constant, so every code is
        // unique.
        QCOMPARE(count(QStringLiteral("select count(*) from cidades")), kMunicipios);
        QCOMPARE(count(QStringLiteral("select count(distinct codigo) from cidades")), kMunicipios);
        QCOMPARE(count(QStringLiteral("select count(distinct uf) from cidades")), 27);
        // Every code has exactly seven digits.
        QCOMPARE(count(QStringLiteral(
                     "select count(*) from cidades where codigo not between 1000000 and 9999999")),
                 0);
    }

    // An IBGE code starts with its state's two-digit code: each UF pairs with exactly one prefix.
    void codesBelongToTheirState() {
        // Integer division by 100000 keeps the first two digits, for example 3550308 / 100000 =
        // 35. Distinct state-prefix pairs, distinct prefixes and distinct states all number 27, so
        // the pairing is one-to-one.
        QCOMPARE(count(QStringLiteral("select count(distinct uf || '-' || (codigo / 100000)) from cidades")),
                 27);
        QCOMPARE(count(QStringLiteral("select count(distinct codigo / 100000) from cidades")), 27);
        // "distinct" must collapse to a single row for the comparison to hold.
        QCOMPARE(scalar(QStringLiteral("select distinct uf from cidades where codigo / 100000 = 35")),
                 QStringLiteral("SP"));
    }

    void namesAreExactAndLookedUpByNameAndState() {
        // No name has surrounding spaces or is empty, and every state abbreviation has two
        // characters.
        QCOMPARE(
            count(QStringLiteral("select count(*) from cidades where char_length(nome) <> "
                                 "char_length(trim(nome)) or char_length(nome) = 0 or char_length(uf) <> 2")),
            0);
        // Name plus state is unique, while the next check shows that a name alone repeats, so
        // lookups need both.
        QCOMPARE(count(QStringLiteral("select count(*) from (select nome, uf from cidades group by nome, uf "
                                      "having count(*) > 1)")),
                 0);
        QVERIFY(count(QStringLiteral("select count(*) from cidades where nome = 'Bom Jesus'")) > 1);
    }

    void knownCity_data() {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("uf");
        QTest::newRow("capital") << 3550308 << QStringLiteral("São Paulo") << QStringLiteral("SP");
        QTest::newRow("federal district") << 5300108 << QStringLiteral("Brasília") << QStringLiteral("DF");
        QTest::newRow("apostrophe") << 1505551 << QStringLiteral("Pau D'Arco") << QStringLiteral("PA");
        QTest::newRow("apostrophe and accent")
            << 3145455 << QStringLiteral("Olhos-d'Água") << QStringLiteral("MG");
        QTest::newRow("trema") << 4209607 << QStringLiteral("Lauro Müller") << QStringLiteral("SC");
        QTest::newRow("newest") << 5101837 << QStringLiteral("Boa Esperança do Norte")
                                << QStringLiteral("MT");
        QTest::newRow("first code") << 1100015 << QStringLiteral("Alta Floresta D'Oeste")
                                    << QStringLiteral("RO");
    }
    void knownCity() {
        QFETCH(int, codigo);
        QFETCH(QString, nome);
        QFETCH(QString, uf);
        // Each city is checked in both directions: its code gives its name and state, and its name
        // and state give its code back.
        QSqlQuery q = db_.exec(QStringLiteral("select nome, uf from cidades where codigo = ?"), {codigo});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), nome);
        QCOMPARE(q.value(1).toString(), uf);
        QCOMPARE(
            db_.scalar(QStringLiteral("select codigo from cidades where nome = ? and uf = ?"), {nome, uf})
                .toInt(),
            codigo);
    }

    // The load leaves the identity alone, so a city added afterwards gets a fresh id (rolled back).
    void aCityAddedLaterGetsANewId() {
        Transaction t(db_);
        // The current highest id is taken inside the same transaction, before the insert.
        const int maior = count(QStringLiteral("select max(id) from cidades"));
        const int id =
            db_.scalar(QStringLiteral("insert into cidades (codigo, nome, uf) values (?, ?, ?) returning id"),
                       {9999999, QStringLiteral("Município Novo"), QStringLiteral("SP")})
                .toInt();
        // On failure the message shows both ids.
        QVERIFY2(id > maior, qPrintable(QStringLiteral("%1 <= %2").arg(id).arg(maior)));
    }

private:
    // Both helpers run a single-value query and convert the result, to int or to string.
    int count(const QString& sql) { return db_.scalar(sql).toInt(); }
    QString scalar(const QString& sql) { return db_.scalar(sql).toString(); }

    TestDatabase base_;
    // Opened in initTestCase against the test database.
    Database db_;
};

QTEST_GUILESS_MAIN(TestCidades)
#include "tst_Cidades.moc"
