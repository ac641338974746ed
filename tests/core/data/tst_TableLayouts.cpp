#include "core/data/Database.h"
#include "core/data/TableLayouts.h"
#include "tests/support/TestDatabase.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QtTest>

// The columns the record editors work with, as the connection keeps them for each table: the same names,
// kinds, lengths and decimal places as the catalogue states, for every table and view of the schema.
class TestTableLayouts : public QObject {
    Q_OBJECT

private:
    static QString shown(const QSqlField& field, bool withLength) {
        return QStringLiteral("%1 %2 %3 %4")
            .arg(field.name(), QString::fromLatin1(field.metaType().name()))
            .arg(withLength ? field.length() : 0)
            .arg(field.precision());
    }

private Q_SLOTS:
    void initTestCase() { db_.open(base_.embedded()); }

    void everyRelationAsTheCatalogueStatesIt() {
        QStringList relations;
        // Every relation the programs may read (the marks of a proven session key are the commit trigger's
        // alone).
        QSqlQuery names = db_.exec(QStringLiteral(
            "select trim(r.rdb$relation_name) from rdb$relations r where coalesce(r.rdb$system_flag, 0) = 0 "
            "and exists (select 1 from rdb$user_privileges p where p.rdb$relation_name = r.rdb$relation_name "
            "and p.rdb$user = 'PROGRAMAS' and p.rdb$privilege = 'S')"));
        while (names.next())
            relations << names.value(0).toString();
        QVERIFY2(relations.size() > 50, qPrintable(QString::number(relations.size())));
        QStringList differences;
        for (const QString& relation : relations) {
            const QSqlRecord catalogue = db_.handle().driver()->record(relation);
            const QSqlRecord kept = TableLayouts::of(db_, relation);
            QStringList expected, got;
            for (int i = 0; i < catalogue.count(); ++i) {
                // A NUMERIC's length is its digits in the catalogue, which its values never need.
                const bool lengthMatters = catalogue.field(i).precision() == 0;
                expected << shown(catalogue.field(i), lengthMatters);
                got << (i < kept.count() ? shown(kept.field(i), lengthMatters) : QString());
            }
            if (kept.count() != catalogue.count())
                differences << QStringLiteral("%1: %2 columns, %3 kept")
                                   .arg(relation)
                                   .arg(catalogue.count())
                                   .arg(kept.count());
            for (qsizetype i = 0; i < expected.size(); ++i)
                if (expected.at(i) != got.at(i))
                    differences << relation + QStringLiteral(": ") + expected.at(i) +
                                       QStringLiteral(" kept as ") + got.at(i);
        }
        for (const QString& difference : differences)
            qWarning("%s", qPrintable(difference));
        QCOMPARE(differences.size(), 0);
    }

    void noSuchTableGivesNothing_data() {
        QTest::addColumn<QString>("table");
        QTest::newRow("unknown") << "NAO_EXISTE";
        QTest::newRow("not a name") << "ITENS where 1 = 0";
    }
    void noSuchTableGivesNothing() {
        QFETCH(QString, table);
        QVERIFY(TableLayouts::of(db_, table).isEmpty());
        // The connection goes on reading.
        QCOMPARE(db_.scalar(QStringLiteral("select 1 from rdb$database")).toInt(), 1);
    }

private:
    TestDatabase base_;
    Database db_;
};

QTEST_GUILESS_MAIN(TestTableLayouts)
#include "tst_TableLayouts.moc"
