/*
 * Tests that ReportChain::prepare follows each report's nextReport name through a loader, prints
 * each report once and ends with one message when a title comes round again. Each data row gives a
 * chain as "title>next" links. The test builds a map from them, and the loader builds a one-page
 * report for a title in the map, or returns null. It also returns null after ten loads, so a chain
 * that never ends fails instead of running on.
 */
#include "reports/engine/ReportChain.h"
#include "tests/reports/ReportFixture.h"

#include <QtTest>

using namespace ReportFixture;

namespace {

// A one-page report whose only text is its title, naming `next` as the report that follows it.
std::unique_ptr<ReportRun> titled(const QString& title, const QString& next) {
    auto run = std::make_unique<ReportRun>();
    run->title = title;
    run->report = report(400, 300);
    // The data row "C>" gives an empty name here, and the expected rows treat that as the end of
    // the chain.
    run->report->nextReport = next;
    control(band(*run->report, BandType::Detail, 20), ObjectKind::Label, title, 0, 0);
    return run;
}

} // namespace

class TestReportChain : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chainsEndWithoutRepeating_data() {
        QTest::addColumn<QStringList>("links"); // "title>next" for each report there is
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QString>("message");
        QTest::newRow("one after another")
            << QStringList{"A>B", "B>C", "C>"} << QStringList{"A", "B", "C"} << "";
        QTest::newRow("names itself")
            << QStringList{"A>A"} << QStringList{"A"} << ReportChain::repeatedMessage("A");
        QTest::newRow("closes a loop")
            << QStringList{"A>B", "B>A"} << QStringList{"A", "B"} << ReportChain::repeatedMessage("A");
        // The message names B, the first title met twice, not A, where the chain began.
        QTest::newRow("loop further on") << QStringList{"A>B", "B>C", "C>B"} << QStringList{"A", "B", "C"}
                                         << ReportChain::repeatedMessage("B");
        QTest::newRow("next does not exist") << QStringList{"A>Z"} << QStringList{"A"} << "";
    }
    void chainsEndWithoutRepeating() {
        QFETCH(QStringList, links);
        QFETCH(QStringList, printed);
        QFETCH(QString, message);
        QMap<QString, QString> next;
        for (const QString& link : links)
            next.insert(link.section('>', 0, 0), link.section('>', 1));
        int loads = 0;
        const auto loader = [&](const QString& title) -> std::unique_ptr<ReportRun> {
            // Counting before the lookup caps the loader at ten calls, so a loop that prepare
            // misses stops here and fails the check below.
            if (++loads > 10 || !next.contains(title))
                return nullptr;
            return titled(title, next.value(title));
        };
        const std::vector<PreparedReport> prepared =
            ReportChain::prepare(titled(QStringLiteral("A"), next.value(QStringLiteral("A"))), loader);
        QVERIFY2(loads <= 10, "the chain does not end");
        QStringList titles;
        for (const PreparedReport& report : prepared)
            titles << report.texts(0);
        QCOMPARE(titles, printed);
        QStringList messages;
        for (const PreparedReport& report : prepared)
            messages << report.messages;
        QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
        // The one message sits on the last prepared report, the one whose next name repeated.
        QVERIFY(message.isEmpty() || prepared.back().messages == QStringList{message});
    }
};

// Builds main to run every private slot of TestReportChain, once for each data row.
QTEST_MAIN(TestReportChain)
#include "tst_ReportChain.moc"
