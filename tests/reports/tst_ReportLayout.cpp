/*
 * Lays out small report trees and checks where each text, shape, image, barcode and rich-text
 * slice lands. Trees are built with the ReportFixture helpers, either by name through build for
 * the smallLayouts table or inline in each test. prepare then runs ReportLayout with the
 * scenario's dataset and a fixed clock and returns the PreparedReport. Checks read each page's
 * items through itemsOf, or through placesOf, which gives rounded "x,y" positions of a text. The
 * last test also paints a page with ReportPainter to check that no ink falls outside the paper.
 */
#include "reports/engine/ReportLayout.h"
#include "reports/engine/ReportPainter.h"
#include "reports/engine/TextMeasure.h"
#include "tests/reports/ReportFixture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace ReportFixture;

namespace {

// Owns the report tree and its dataset together so both stay alive while prepared. A null dataset
// makes the layout run without data.
struct Scenario {
    std::unique_ptr<ReportNode> report;
    std::unique_ptr<ReportDataset> data;
};

// Detail band 20 pixels tall printing the NOME field. left shifts the field, as grouped does to
// indent details by 20.
ReportNode& detailWithName(ReportNode& parent, int left = 0) {
    ReportNode& detail = band(parent, BandType::Detail, 20);
    control(detail, ObjectKind::DataText, QStringLiteral("NOME"), left, 0);
    return detail;
}

ReportNode& labelBand(ReportNode& parent, BandType type, int height, const QString& caption, int top = 0) {
    ReportNode& node = band(parent, type, height);
    control(node, ObjectKind::Label, caption, 0, top);
    return node;
}

// Result control 120 pixels wide. text is written before the value, as in "n=2" or "Total 170,00".
ReportNode& result(ReportNode& parent, ResultKind kind, const QString& field, const QString& text = {},
                   int left = 0) {
    ReportNode& node = control(parent, ObjectKind::DataResult, field, left, 0, 120);
    node.result = kind;
    node.text = text;
    return node;
}

// Groups on CAT with a header printing the category, indented details and a footer counting the
// group's records. The expectations show two groups: A with n1 and n2, and B with n3, each closed
// by its own count.
ReportNode& grouped(ReportNode& report) {
    ReportNode& group = report.add(ObjectKind::Group, QStringLiteral("RLGroup1"));
    group.dataField = QStringLiteral("CAT");
    ReportNode& header = band(group, BandType::Header, 20);
    control(header, ObjectKind::DataText, QStringLiteral("CAT"), 0, 0);
    detailWithName(group, 20);
    ReportNode& footer = band(group, BandType::Summary, 20);
    result(footer, ResultKind::Count, QString(), QStringLiteral("n="));
    return group;
}

// Detail grid of 20-pixel cells across the page width. With 3 columns on 400 pixels, each column
// is 133.33 wide, so cells print at 0, 133 and 267.
ReportNode& grid(ReportNode& report, int columns, GridOrganization organization) {
    ReportNode& node = report.add(ObjectKind::DetailGrid, QStringLiteral("RLDetailGrid1"));
    node.height = 20;
    node.columnCount = columns;
    node.organization = organization;
    control(node, ObjectKind::DataText, QStringLiteral("NOME"), 0, 0);
    return node;
}

// Maps a scenario name to a tree on a 400 by 300 page with three records by default; branches
// replace the dataset as needed. An unknown name adds nothing, which smallLayouts catches through
// the empty child list.
Scenario build(const QString& name) {
    Scenario s{report(400, 300), rows(3)};
    ReportNode& r = *s.report;
    if (name == "detail rows") {
        detailWithName(r);
    } else if (name == "rows overflow to a second page") {
        s.data = rows(20);
        detailWithName(r);
    } else if (name == "page header and footer") {
        s.data = rows(20);
        labelBand(r, BandType::Header, 30, QStringLiteral("CAB"), 5);
        labelBand(r, BandType::Footer, 30, QStringLiteral("ROD"), 5);
        detailWithName(r);
    } else if (name == "title once, column header on every page") {
        s.data = rows(20);
        labelBand(r, BandType::Title, 40, QStringLiteral("TIT"));
        labelBand(r, BandType::ColumnHeader, 20, QStringLiteral("COL"));
        detailWithName(r);
    } else if (name == "column footer then summary") {
        labelBand(r, BandType::Summary, 20, QStringLiteral("SUM"));
        labelBand(r, BandType::ColumnFooter, 20, QStringLiteral("CF"));
        detailWithName(r);
    } else if (name == "column footer on every page") {
        s.data = rows(20);
        labelBand(r, BandType::ColumnFooter, 20, QStringLiteral("CF"));
        detailWithName(r);
    } else if (name == "summary moves to the next page") {
        s.data = rows(15);
        detailWithName(r);
        labelBand(r, BandType::Summary, 20, QStringLiteral("SUM"));
    } else if (name == "groups") {
        s.data = rows(3, 2);
        grouped(r);
    } else if (name == "group starts a new page") {
        s.data = rows(3, 2);
        grouped(r).pageBreak = PageBreak::Before;
    } else if (name == "title then groups breaking before") {
        s.data = rows(3, 2);
        labelBand(r, BandType::Title, 20, QStringLiteral("TIT"));
        grouped(r).pageBreak = PageBreak::Before;
    } else if (name == "band breaks after") {
        detailWithName(r).pageBreak = PageBreak::After;
    } else if (name == "band breaks before") {
        s.data = rows(2);
        detailWithName(r).pageBreak = PageBreak::Before;
    } else if (name == "carbon copies") {
        s.data = rows(2);
        ReportNode& detail = detailWithName(r);
        detail.carbonCopies = 2;
        control(detail, ObjectKind::SystemInfo, QString(), 100, 0).info = InfoKind::CarbonCopy;
    } else if (name == "grid in rows") {
        s.data = rows(5);
        grid(r, 3, GridOrganization::InRows);
    } else if (name == "grid in columns") {
        s.data = rows(5);
        grid(r, 3, GridOrganization::InColumns);
    } else if (name == "grid columns over pages") {
        s.data = rows(40);
        grid(r, 2, GridOrganization::InColumns);
    } else if (name == "grid then summary") {
        grid(r, 2, GridOrganization::InRows);
        labelBand(r, BandType::Summary, 20, QStringLiteral("SUM"));
    } else if (name == "no data prints details once") {
        // A null dataset prints each detail band once, unlike an empty dataset, which prints none.
        s.data = nullptr;
        labelBand(r, BandType::Detail, 20, QStringLiteral("X"));
        labelBand(r, BandType::Detail, 20, QStringLiteral("Y"));
    } else if (name == "no rows prints no details") {
        s.data = rows(0);
        labelBand(r, BandType::Title, 20, QStringLiteral("TIT"));
        detailWithName(r);
        labelBand(r, BandType::Summary, 20, QStringLiteral("SUM"));
    } else if (name == "summary sees the last record") {
        detailWithName(r);
        ReportNode& summary = band(r, BandType::Summary, 20);
        control(summary, ObjectKind::DataText, QStringLiteral("NOME"), 100, 0);
    } else if (name == "page totals and grand total") {
        s.data = rows(16);
        detailWithName(r);
        // The page footer sum restarts on each page, while the summary sum covers all records.
        result(band(r, BandType::Footer, 20), ResultKind::Sum, QStringLiteral("VALOR")).displayMask = ",0.00";
        result(band(r, BandType::Summary, 20), ResultKind::Sum, QStringLiteral("VALOR"),
               QStringLiteral("Total "))
            .displayMask = ",0.00";
    } else if (name == "page numbers") {
        s.data = rows(20);
        detailWithName(r);
        ReportNode& footer = band(r, BandType::Footer, 20);
        control(footer, ObjectKind::SystemInfo, QString(), 0, 0, 200).info = InfoKind::PagePreview;
        control(footer, ObjectKind::SystemInfo, QString(), 300, 0).info = InfoKind::PageNumber;
    } else if (name == "holder as column") {
        s.data = nullptr;
        ReportNode& detail = band(r, BandType::Detail, 20);
        ReportNode& holder = control(detail, ObjectKind::Label, QStringLiteral("AAA"), 50, 0, 100);
        ReportNode& held = control(detail, ObjectKind::Label, QStringLiteral("BBB"), 0, 0);
        // The held label is tied to its holder by name.
        held.holder = holder.name();
    } else if (name == "docked to the bottom and right") {
        s.data = nullptr;
        ReportNode& detail = band(r, BandType::Detail, 40);
        control(detail, ObjectKind::Label, QStringLiteral("BAIXO"), 10, 10).dock = Dock::Bottom;
        control(detail, ObjectKind::Label, QStringLiteral("DIR"), 10, 10).dock = Dock::Right;
    } else if (name == "hidden objects do not print") {
        s.data = nullptr;
        ReportNode& detail = labelBand(r, BandType::Detail, 20, QStringLiteral("VISTO"));
        control(detail, ObjectKind::Label, QStringLiteral("OCULTO"), 100, 0).visible = false;
        labelBand(r, BandType::Detail, 20, QStringLiteral("BANDA OCULTA")).visible = false;
        labelBand(r, BandType::Detail, 20, QStringLiteral("DEPOIS"));
    } else if (name == "report margins") {
        s.data = nullptr;
        r.margins = {10, 10, 10, 10};
        labelBand(r, BandType::Detail, 20, QStringLiteral("X"));
    }
    return s;
}

// Sets a fixed clock, so date, time and page-count texts are the same on every run.
PreparedReport prepare(const Scenario& scenario) {
    ReportLayout layout(*scenario.report);
    layout.setDataset(*scenario.report, scenario.data.get());
    layout.setNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    return layout.prepare();
}

// Encodes a solid image of the given size and format into memory, giving blob bytes for image
// fields.
QByteArray imageBytes(const char* format, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Collects the items of one PageItem alternative from a page, with page 0-based. The pointers
// point into prepared and are valid only while it lives.
template <typename T> std::vector<const T*> itemsOf(const PreparedReport& prepared, int page) {
    std::vector<const T*> found;
    for (const PageItem& item : prepared.pages.at(std::size_t(page)).items) {
        if (const auto* it = std::get_if<T>(&item))
            found.push_back(it);
    }
    return found;
}

// A band holding a memo of `lines` lines, after a band that leaves 50 pixels of a 300-pixel page.
Scenario memoAfterTallBand(int lines, bool integral) {
    // The 250-pixel band leaves 50 pixels of the page. Both the memo band and the memo grow with
    // their text and both get the integral flag.
    Scenario s{report(400, 300), nullptr};
    labelBand(*s.report, BandType::Detail, 250, QStringLiteral("ALTA"));
    ReportNode& memoBand = band(*s.report, BandType::Detail, 10);
    memoBand.autoSize = true;
    memoBand.integralHeight = integral;
    QStringList text;
    for (int i = 1; i <= lines; ++i)
        text << QStringLiteral("linha %1").arg(i);
    // Lines are joined with CR LF, one per memo line.
    ReportNode& memo = control(memoBand, ObjectKind::Memo, text.join(QStringLiteral("\r\n")), 0, 0, 300);
    memo.autoSize = true;
    memo.integralHeight = integral;
    return s;
}

} // namespace

class TestReportLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void smallLayouts_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("places"); // "page|text|x,y"; "!page|text" for a text not on that page

        // 15 rows of 20 fill 300 pixels, so n15 sits at 280 and n16 opens page 2.
        QTest::newRow("detail rows") << "detail rows" << 1
                                     << QStringList{"1|n1|0,0", "1|n2|0,20", "1|n3|0,40"};
        QTest::newRow("overflow") << "rows overflow to a second page" << 2
                                  << QStringList{"1|n15|0,280", "2|n16|0,0", "2|n20|0,80", "!1|n16"};
        // Header and footer take 30 pixels each, leaving 240 for 12 rows, n1 at 30 to n12 at 250.
        // The footer band starts at 270 and its label at 275.
        QTest::newRow("header and footer")
            << "page header and footer" << 2
            << QStringList{"1|CAB|0,5", "1|n1|0,30",  "1|n12|0,250", "1|ROD|0,275",
                           "2|CAB|0,5", "2|n13|0,30", "2|ROD|0,275"};
        // Title 40 and column header 20 leave 240 pixels on page 1, so n1 to n12 run from 60 to
        // 280. Page 2 repeats only the column header, so its 8 rows run from 20 to 160.
        QTest::newRow("title and column header")
            << "title once, column header on every page" << 2
            << QStringList{"1|TIT|0,0", "1|COL|0,40", "1|n1|0,60",  "1|n12|0,280",
                           "!2|TIT",    "2|COL|0,0",  "2|n13|0,20", "2|n20|0,160"};
        QTest::newRow("column footer then summary")
            << "column footer then summary" << 1 << QStringList{"1|n3|0,40", "1|CF|0,60", "1|SUM|0,80"};
        // The column footer takes 20 pixels per page, so page 1 holds 14 rows. On the last page
        // the footer follows the last row at 120 rather than the page bottom.
        QTest::newRow("column footer per page")
            << "column footer on every page" << 2
            << QStringList{"1|n14|0,260", "1|CF|0,280", "2|n15|0,0", "2|n20|0,100", "2|CF|0,120"};
        QTest::newRow("summary to next page")
            << "summary moves to the next page" << 2 << QStringList{"1|n15|0,280", "2|SUM|0,0", "!1|SUM"};
        QTest::newRow("groups") << "groups" << 1
                                << QStringList{"1|A|0,0",  "1|n1|20,20",  "1|n2|20,40", "1|n=2|0,60",
                                               "1|B|0,80", "1|n3|20,100", "1|n=1|0,120"};
        QTest::newRow("group page break") << "group starts a new page" << 2
                                          << QStringList{"1|A|0,0", "1|n=2|0,60", "2|B|0,0", "2|n=1|0,40"};
        QTest::newRow("title then group page break")
            << "title then groups breaking before" << 2 << QStringList{"1|TIT|0,0", "1|A|0,20", "2|B|0,0"};
        // With a break after each detail, 3 records give 3 pages.
        QTest::newRow("break after") << "band breaks after" << 3
                                     << QStringList{"1|n1|0,0", "2|n2|0,0", "3|n3|0,0"};
        QTest::newRow("break before") << "band breaks before" << 2 << QStringList{"1|n1|0,0", "2|n2|0,0"};
        // Each record's detail prints twice, with the copy number at x 100, so 2 records give 4
        // bands.
        QTest::newRow("carbon copies")
            << "carbon copies" << 1
            << QStringList{"1|n1|0,0", "1|1|100,0", "1|n1|0,20", "1|2|100,20", "1|n2|0,40", "1|2|100,60"};
        QTest::newRow("grid in rows")
            << "grid in rows" << 1
            << QStringList{"1|n1|0,0", "1|n2|133,0", "1|n3|267,0", "1|n4|0,20", "1|n5|133,20"};
        // In columns, 5 records over 3 columns fill down 2 per column: n1 and n2, then n3 and n4,
        // then n5.
        QTest::newRow("grid in columns")
            << "grid in columns" << 1
            << QStringList{"1|n1|0,0", "1|n2|0,20", "1|n3|133,0", "1|n4|133,20", "1|n5|267,0"};
        // 40 records in 2 columns of 15 rows fill page 1 with n1 to n30. The remaining 10 are
        // split 5 and 5 on page 2.
        QTest::newRow("grid columns over pages")
            << "grid columns over pages" << 2
            << QStringList{"1|n1|0,0",  "1|n15|0,280", "1|n16|200,0", "1|n30|200,280",
                           "2|n31|0,0", "2|n35|0,80",  "2|n36|200,0", "2|n40|200,80"};
        QTest::newRow("grid then summary")
            << "grid then summary" << 1 << QStringList{"1|n2|200,0", "1|n3|0,20", "1|SUM|0,40"};
        QTest::newRow("no data") << "no data prints details once" << 1 << QStringList{"1|X|0,0", "1|Y|0,20"};
        QTest::newRow("no rows") << "no rows prints no details" << 1
                                 << QStringList{"1|TIT|0,0", "1|SUM|0,20"};
        QTest::newRow("summary record") << "summary sees the last record" << 1 << QStringList{"1|n3|100,60"};
        // Page 1 holds 14 rows above its footer, so n15 and n16 go to page 2 and the summary
        // follows at 40. The page sums add up to the grand total: 131,25 + 38,75 = 170,00.
        QTest::newRow("page totals") << "page totals and grand total" << 2
                                     << QStringList{"1|131,25|0,280", "2|n16|0,20", "2|Total 170,00|0,40",
                                                    "2|38,75|0,280"};
        // The preview form shows the total page count on every page.
        QTest::newRow("page numbers")
            << "page numbers" << 2
            << QStringList{"1|Página 1 de 2|0,280", "1|1|300,280", "2|Página 2 de 2|0,280", "2|2|300,280"};
        QTest::newRow("holder") << "holder as column" << 1 << QStringList{"1|AAA|50,0", "1|BBB|50,0"};
        // In a 40-pixel band, bottom docking puts a 17-pixel label at 40 - 17 = 23.
        QTest::newRow("docked") << "docked to the bottom and right" << 1
                                << QStringList{"1|BAIXO|0,23", "1|DIR|335,0"};
        QTest::newRow("hidden") << "hidden objects do not print" << 1
                                << QStringList{"1|VISTO|0,0", "!1|OCULTO", "!1|BANDA OCULTA",
                                               "1|DEPOIS|0,20"};
        // The margin value 10 becomes 38 pixels through the layout's unit conversion.
        QTest::newRow("margins") << "report margins" << 1 << QStringList{"1|X|38,38"};
    }
    // Runs one scenario: checks the page count, checks that layout produced no messages, then
    // checks each place entry. The leading page number is 1-based and is made 0-based. Entries
    // starting with ! carry no position part and require the text to be absent from that page.
    void smallLayouts() {
        QFETCH(QString, scenario);
        QFETCH(int, pages);
        QFETCH(QStringList, places);
        const Scenario built = build(scenario);
        QVERIFY2(built.report->children().size() > 0, "unknown scenario");
        const PreparedReport prepared = prepare(built);
        QCOMPARE(int(prepared.pages.size()), pages);
        QVERIFY2(prepared.messages.isEmpty(), qPrintable(prepared.messages.join(QLatin1Char('\n'))));
        for (const QString& place : places) {
            const QStringList parts = place.split(QLatin1Char('|'));
            const bool absent = parts[0].startsWith(QLatin1Char('!'));
            const int page = parts[0].mid(absent ? 1 : 0).toInt() - 1;
            const QStringList found = placesOf(prepared, page, parts[1]);
            if (absent)
                QVERIFY2(found.isEmpty(), qPrintable(place + " found at " + found.join(' ')));
            else
                QVERIFY2(found.contains(parts[2]), qPrintable(place + " found at " + found.join(' ')));
        }
    }

    // A new report defaults to landscape, 1123 by 794. Portrait swaps the sides, and the prepared
    // page takes that size.
    void paperIsA4InEitherDirection() {
        auto report = ReportNode::newReport(QStringLiteral("RLReport1"));
        QCOMPARE(ReportLayout::paperSize(*report).toSize(), QSize(1123, 794));
        report->landscape = false;
        QCOMPARE(ReportLayout::paperSize(*report).toSize(), QSize(794, 1123));
        ReportLayout layout(*report);
        QCOMPARE(layout.prepare().pages.front().size.toSize(), QSize(794, 1123));
    }

    // The memo does not fit the 50 pixels left on page 1, so with integral height all five lines
    // move to page 2, the first at its top.
    void integralHeightMovesTheWholeBand() {
        const Scenario s = memoAfterTallBand(5, true);
        const PreparedReport prepared = prepare(s);
        QCOMPARE(int(prepared.pages.size()), 2);
        for (int i = 1; i <= 5; ++i) {
            QVERIFY(placesOf(prepared, 0, QStringLiteral("linha %1").arg(i)).isEmpty());
            QCOMPARE(placesOf(prepared, 1, QStringLiteral("linha %1").arg(i)).size(), 1);
        }
        QCOMPARE(placesOf(prepared, 1, QStringLiteral("linha 1")), QStringList{"0,0"});
    }

    // Without integral height, floor(50 / line height) lines stay on page 1 and the rest start
    // page 2 at its top. The range check makes sure the split is real, with neither all lines nor
    // none on page 1.
    void withoutIntegralHeightTheMemoSplitsBetweenLines() {
        const Scenario s = memoAfterTallBand(5, false);
        const PreparedReport prepared = prepare(s);
        QCOMPARE(int(prepared.pages.size()), 2);
        const double lineHeight =
            TextMeasure::wrap(QStringLiteral("linha"), s.report->font(), 300).front().height;
        const int onFirst = int(50 / lineHeight);
        QVERIFY(onFirst >= 1 && onFirst < 5);
        for (int i = 1; i <= 5; ++i) {
            const QString line = QStringLiteral("linha %1").arg(i);
            const bool first = i <= onFirst;
            QCOMPARE(placesOf(prepared, first ? 0 : 1, line).size(), 1);
            QVERIFY(placesOf(prepared, first ? 1 : 0, line).isEmpty());
        }
        QCOMPARE(placesOf(prepared, 0, QStringLiteral("linha 1")), QStringList{"0,250"});
        QCOMPARE(placesOf(prepared, 1, QStringLiteral("linha %1").arg(onFirst + 1)), QStringList{"0,0"});
    }

    // The memo's wrapped height exceeds the 40-pixel band, so the band grows to that height. The
    // bottom-anchored label moves down by grown - 40, keeping its distance from the band's bottom,
    // and the next band starts at grown.
    void bottomAnchorsFollowAGrowingBand() {
        Scenario s{report(400, 300), nullptr};
        ReportNode& detail = band(*s.report, BandType::Detail, 40);
        ReportNode& memo =
            control(detail, ObjectKind::Memo, QStringLiteral("um\r\ndois\r\ntrês\r\nquatro"), 0, 0, 100);
        memo.autoSize = true;
        ReportNode& anchored = control(detail, ObjectKind::Label, QStringLiteral("EMBAIXO"), 200, 20);
        anchored.anchorBottom = true;
        labelBand(*s.report, BandType::Detail, 20, QStringLiteral("DEPOIS"));
        const PreparedReport prepared = prepare(s);
        const QList<TextMeasure::Line> lines = TextMeasure::wrap(memo.lines, s.report->font(), 100);
        const double grown = lines.last().top + lines.last().height;
        QVERIFY(grown > 40);
        QCOMPARE(placesOf(prepared, 0, QStringLiteral("EMBAIXO")),
                 QStringList{QStringLiteral("200,%1").arg(qRound(20 + grown - 40))});
        QCOMPARE(placesOf(prepared, 0, QStringLiteral("DEPOIS")),
                 QStringList{QStringLiteral("0,%1").arg(qRound(grown))});
    }

    // Four records put the summary at y 80. The sum 12,50 over 4 gives an average of 3.125, shown
    // with two decimals as 3,13. Simple takes the current record, which is the last one, so it
    // matches Last.
    void resultsOfEachKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sum") << int(ResultKind::Sum) << "VALOR"
                             << "12,50";
        QTest::newRow("count") << int(ResultKind::Count) << "VALOR"
                               << "4";
        QTest::newRow("average") << int(ResultKind::Average) << "VALOR"
                                 << "3,13";
        QTest::newRow("min") << int(ResultKind::Min) << "VALOR"
                             << "1,25";
        QTest::newRow("max") << int(ResultKind::Max) << "VALOR"
                             << "5,00";
        QTest::newRow("first") << int(ResultKind::First) << "VALOR"
                               << "1,25";
        QTest::newRow("last") << int(ResultKind::Last) << "VALOR"
                              << "5,00";
        QTest::newRow("first text") << int(ResultKind::FirstText) << "NOME"
                                    << "n1";
        QTest::newRow("last text") << int(ResultKind::LastText) << "NOME"
                                   << "n4";
        QTest::newRow("simple is the current record") << int(ResultKind::Simple) << "VALOR"
                                                      << "5,00";
    }
    void resultsOfEachKind() {
        QFETCH(int, kind);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        Scenario s{report(400, 300), rows(4)};
        detailWithName(*s.report);
        ReportNode& total = result(band(*s.report, BandType::Summary, 20), ResultKind(kind), field, {}, 200);
        total.displayMask = QStringLiteral(",0.00");
        const PreparedReport prepared = prepare(s);
        QVERIFY2(placesOf(prepared, 0, expected).contains(QStringLiteral("200,80")),
                 qPrintable(prepared.texts(0).join(' ')));
    }

    void holdStyles_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QRectF>("expected");
        // The holder, designed at 50,5 100x17, printed docked to the bottom of its band: 0,23 400x17.
        QTest::newRow("as column") << int(HoldStyle::AsColumn) << QRectF(0, 50, 400, 12);
        // Horizontally shifts x by the holder's move from 50 to 0: 70 - 50 = 20.
        QTest::newRow("horizontally") << int(HoldStyle::Horizontally) << QRectF(20, 50, 30, 12);
        // Vertically shifts y by the holder's move from 5 to 23: 50 + 18 = 68.
        QTest::newRow("vertically") << int(HoldStyle::Vertically) << QRectF(70, 68, 30, 12);
        QTest::newRow("relatively") << int(HoldStyle::Relatively) << QRectF(20, 68, 30, 12);
        // The copy styles keep the held position and take the holder's width of 400, its height of
        // 17, or both.
        QTest::newRow("copy width") << int(HoldStyle::CopyWidth) << QRectF(70, 50, 400, 12);
        QTest::newRow("copy height") << int(HoldStyle::CopyHeight) << QRectF(70, 50, 30, 17);
        QTest::newRow("copy size") << int(HoldStyle::CopySize) << QRectF(70, 50, 400, 17);
    }
    void holdStyles() {
        QFETCH(int, style);
        QFETCH(QRectF, expected);
        Scenario s{report(400, 300), nullptr};
        ReportNode& title = band(*s.report, BandType::Title, 40);
        ReportNode& holder = control(title, ObjectKind::Label, QStringLiteral("SEGURA"), 50, 5, 100, 17);
        holder.dock = Dock::Bottom;
        ReportNode& held = control(band(*s.report, BandType::Detail, 40), ObjectKind::Label,
                                   QStringLiteral("SEGUE"), 70, 10, 30, 12);
        held.holder = holder.name();
        held.holdStyle = HoldStyle(style);
        const PreparedReport prepared = prepare(s);
        // Compares the rect of every SEGUE text; the count below makes sure exactly one was found,
        // so the comparison did run.
        for (const TextItem* text : itemsOf<TextItem>(prepared, 0)) {
            if (text->text == QStringLiteral("SEGUE"))
                QCOMPARE(text->rect, expected);
        }
        QCOMPARE(placesOf(prepared, 0, QStringLiteral("SEGUE")).size(), 1);
    }

    // The data memo in the summary shows the last record, n3 at 60 beside the detail's n3 at 40.
    // The <nome> tag in the plain memo is replaced by the same value.
    void dataMemoAtTheSummaryShowsTheLastRecord() {
        Scenario s{report(400, 300), rows(3)};
        detailWithName(*s.report);
        ReportNode& summary = band(*s.report, BandType::Summary, 20);
        control(summary, ObjectKind::DataMemo, QStringLiteral("NOME"), 0, 0, 100, 20);
        control(summary, ObjectKind::Memo, QStringLiteral("Último: <nome>"), 200, 0, 150, 20);
        const PreparedReport prepared = prepare(s);
        QCOMPARE(placesOf(prepared, 0, QStringLiteral("n3")), (QStringList{"0,40", "0,60"}));
        QCOMPARE(placesOf(prepared, 0, QStringLiteral("Último: n3")), QStringList{"200,60"});
    }

    // A right-aligned label designed from 100 to 300 shrinks to its text and keeps its right edge
    // at 300.
    void fittedLabelKeepsTheEdgeOfItsAlignment() {
        Scenario s{report(400, 300), nullptr};
        ReportNode& detail = band(*s.report, BandType::Detail, 20);
        ReportNode& right = control(detail, ObjectKind::Label, QStringLiteral("direita"), 100, 0, 200);
        right.autoSize = true;
        right.alignment = Qt::AlignRight;
        const PreparedReport prepared = prepare(s);
        const auto texts = itemsOf<TextItem>(prepared, 0);
        QCOMPARE(texts.size(), std::size_t(1));
        QCOMPARE(qRound(texts[0]->rect.right()), 300);
        QVERIFY(texts[0]->rect.width() < 200);
    }

    // front() is the only child that build adds for detail rows. Of the three rows, the first and
    // third are shaded, at 0 and 40, in gray 192.
    void alternateBandsAreShaded() {
        Scenario s = build(QStringLiteral("detail rows"));
        s.report->children().front()->alternateColor = true;
        const PreparedReport prepared = prepare(s);
        const auto shades = itemsOf<ShapeItem>(prepared, 0);
        QCOMPARE(shades.size(), std::size_t(2));
        QCOMPARE(shades[0]->brush, QColor(192, 192, 192));
        QCOMPARE(qRound(shades[0]->rect.top()), 0);
        QCOMPARE(qRound(shades[1]->rect.top()), 40);
    }

    // One record: the formula result 1250 is masked as R$ 1.250,00, and the text is put before the
    // field value. The broken formula and the missing field do not stop layout; each adds one
    // message. The formula message carries the object's name and position 8, one past the 7
    // characters of "VALOR *".
    void formulasAndMasksOfDataTexts() {
        Scenario s{report(400, 300), rows(1)};
        ReportNode& detail = band(*s.report, BandType::Detail, 20);
        ReportNode& formula = control(detail, ObjectKind::DataText, QString(), 0, 0);
        formula.dataFormula = QStringLiteral("VALOR * 1000");
        formula.displayMask = QStringLiteral("R$ ,0.00");
        ReportNode& prefixed = control(detail, ObjectKind::DataText, QStringLiteral("NOME"), 100, 0);
        prefixed.text = QStringLiteral("Nome: ");
        ReportNode& bad = control(detail, ObjectKind::DataText, QString(), 200, 0);
        bad.dataFormula = QStringLiteral("VALOR *");
        ReportNode& missing = control(detail, ObjectKind::DataText, QStringLiteral("NAOHA"), 300, 0);
        Q_UNUSED(missing);
        const PreparedReport prepared = prepare(s);
        QCOMPARE(placesOf(prepared, 0, QStringLiteral("R$ 1.250,00")), QStringList{"0,0"});
        QCOMPARE(placesOf(prepared, 0, QStringLiteral("Nome: n1")), QStringList{"100,0"});
        QCOMPARE(prepared.messages.size(), 2);
        QCOMPARE(
            prepared.messages[0],
            QStringLiteral("Objeto \"%1\": Fórmula inválida na posição 8: a fórmula terminou antes do fim.")
                .arg(bad.name()));
        QVERIFY(prepared.messages[1].contains(QStringLiteral("o campo \"NAOHA\" não existe")));
    }

    // Two records put each per-record info on the page twice. Record numbers follow the record, #1
    // at 0 and #2 at 20. The copy number stays 1 without carbon copies. Date and time come from
    // the clock set in prepare.
    void systemInformation() {
        Scenario s{report(400, 300), rows(2)};
        ReportNode& detail = band(*s.report, BandType::Detail, 20);
        const QList<std::pair<InfoKind, QString>> infos = {{InfoKind::Date, "Data: "},
                                                           {InfoKind::Hour, ""},
                                                           {InfoKind::RecNo, "#"},
                                                           {InfoKind::CopyNo, "via "}};
        int left = 0;
        for (const auto& [info, text] : infos) {
            ReportNode& node = control(detail, ObjectKind::SystemInfo, QString(), left, 0, 90);
            node.info = info;
            node.text = text;
            left += 100;
        }
        ReportNode& full =
            control(band(*s.report, BandType::Summary, 20), ObjectKind::SystemInfo, QString(), 0, 0, 300);
        full.info = InfoKind::FullDate;
        const PreparedReport prepared = prepare(s);
        QCOMPARE(placesOf(prepared, 0, QStringLiteral("Data: 05/03/2024")).size(), 2);
        QCOMPARE(placesOf(prepared, 0, QStringLiteral("14:07")).size(), 2);
        QCOMPARE(placesOf(prepared, 0, QStringLiteral("#1")), QStringList{"200,0"});
        QCOMPARE(placesOf(prepared, 0, QStringLiteral("#2")), QStringList{"200,20"});
        QCOMPARE(placesOf(prepared, 0, QStringLiteral("via 1")).size(), 2);
        QCOMPARE(placesOf(prepared, 0, QStringLiteral("terça-feira, 5 de março de 2024")),
                 QStringList{"0,40"});
    }

    // Image fields come from blob bytes in different formats. The auto-sized PNG takes its own 4
    // by 3 size. The 40 by 20 JPEG is halved to 20 by 10 to fit its 20 by 20 box. The 10 by 10 BMP
    // keeps its size. Both sit below the 30-pixel title, at 30 and 50.
    void picturesFromBytes() {
        Scenario s{report(400, 300), nullptr};
        using Kind = ReportDataset::FieldKind;
        s.data = std::make_unique<ReportDataset>(QList<ReportDataset::Field>{{"FOTO", Kind::Blob, -1}});
        s.data->addRow({imageBytes("JPEG", 40, 20)});
        s.data->addRow({imageBytes("BMP", 10, 10)});
        ReportNode& title = band(*s.report, BandType::Title, 30);
        ReportNode& fixed = control(title, ObjectKind::Image, QString(), 5, 5);
        fixed.picture = imageBytes("PNG", 4, 3);
        fixed.autoSize = true;
        ReportNode& detail = band(*s.report, BandType::Detail, 20);
        control(detail, ObjectKind::DataImage, QStringLiteral("FOTO"), 0, 0, 20, 20);
        const PreparedReport prepared = prepare(s);
        const auto images = itemsOf<ImageItem>(prepared, 0);
        QCOMPARE(images.size(), std::size_t(3));
        QCOMPARE(images[0]->target, QRectF(5, 5, 4, 3));
        // Larger than its box: scaled down, proportions kept.
        QCOMPARE(images[1]->target, QRectF(0, 30, 20, 10));
        QCOMPARE(images[2]->target, QRectF(0, 50, 10, 10));
    }

    void barcodesOfEachKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("data");
        QTest::newRow("Codabar") << int(BarcodeKind::CodaBar) << "12345";
        QTest::newRow("Code 128") << int(BarcodeKind::Code128A) << "ABC-123";
        QTest::newRow("2 of 5 industrial") << int(BarcodeKind::Code2Of5Industry) << "12345";
        QTest::newRow("Code 39") << int(BarcodeKind::Code39) << "ABC123";
        QTest::newRow("GS1-128") << int(BarcodeKind::Ean128A) << "[01]12345678901231";
        QTest::newRow("EAN-13") << int(BarcodeKind::Ean13) << "789012345678";
    }
    // Every bar must lie inside the 200 by 50 box, allowing half a pixel. With Both, the caption
    // of type name and data prints once.
    void barcodesOfEachKind() {
        QFETCH(int, kind);
        QFETCH(QString, data);
        Scenario s{report(400, 300), nullptr};
        ReportNode& detail = band(*s.report, BandType::Detail, 60);
        ReportNode& code = control(detail, ObjectKind::Barcode, data, 10, 0, 200, 50);
        code.barcode = BarcodeKind(kind);
        code.barcodeText = BarcodeText::Both;
        const PreparedReport prepared = prepare(s);
        QVERIFY2(prepared.messages.isEmpty(), qPrintable(prepared.messages.join(' ')));
        const auto bars = itemsOf<BarcodeItem>(prepared, 0);
        QCOMPARE(bars.size(), std::size_t(1));
        QVERIFY(bars[0]->bars.size() > 5);
        for (const QRectF& bar : bars[0]->bars)
            QVERIFY(QRectF(10, 0, 200, 50).adjusted(-0.5, -0.5, 0.5, 0.5).contains(bar));
        QCOMPARE(placesOf(prepared, 0, Barcode::typeName(BarcodeKind(kind)) + QLatin1Char(' ') + data).size(),
                 1);
    }

    // Letters cannot be written as EAN 13, so no barcode item is emitted and one message explains
    // why.
    void barcodeThatCannotBeWrittenSaysSo() {
        Scenario s{report(400, 300), nullptr};
        ReportNode& detail = band(*s.report, BandType::Detail, 60);
        ReportNode& code = control(detail, ObjectKind::Barcode, QStringLiteral("ABC"), 0, 0, 200, 50);
        code.barcode = BarcodeKind::Ean13;
        code.barcodeText = BarcodeText::None;
        const PreparedReport prepared = prepare(s);
        QVERIFY(itemsOf<BarcodeItem>(prepared, 0).empty());
        QCOMPARE(prepared.messages.size(), 1);
        QVERIFY(prepared.messages[0].startsWith(
            QStringLiteral("O código de barras \"ABC\" não pode ser escrito como EAN 13")));
    }

    // A rich text taller than a page goes on over the next pages, line by line, above the page footer,
    // whether it should stay whole or not; nothing of it is lost.
    void aLongRichTextGoesOnOverThePages_data() {
        QTest::addColumn<bool>("integral");
        QTest::newRow("should stay whole") << true;
        QTest::newRow("may split") << false;
    }
    // The footer leaves 280 pixels per page. Every page must carry the footer once, and no slice
    // may end below 280 beyond half a pixel. The slice count over all pages must reach the 200
    // lines written.
    void aLongRichTextGoesOnOverThePages() {
        QFETCH(bool, integral);
        Scenario s{report(400, 300), rows(1)};
        ReportNode& footer = band(*s.report, BandType::Footer, 20);
        control(footer, ObjectKind::Label, QStringLiteral("Rodapé"), 0, 0);
        ReportNode& detail = band(*s.report, BandType::Detail, 20);
        detail.integralHeight = integral;
        QString rtf = QStringLiteral("{\\rtf1\\ansi ");
        for (int i = 1; i <= 200; ++i)
            rtf += QStringLiteral("linha %1\\par ").arg(i);
        ReportNode& rich = control(detail, ObjectKind::RichText, rtf + QLatin1Char('}'), 0, 0, 300, 20);
        rich.autoSize = true;
        rich.integralHeight = integral;
        const PreparedReport prepared = prepare(s);
        QVERIFY(prepared.pages.size() > 5);
        std::size_t slices = 0;
        for (int page = 0; page < int(prepared.pages.size()); ++page) {
            const auto footers = placesOf(prepared, page, QStringLiteral("Rodapé"));
            QCOMPARE(footers.size(), 1);
            for (const RichTextItem* slice : itemsOf<RichTextItem>(prepared, page)) {
                QVERIFY2(slice->rect.bottom() <= 280 + 0.5,
                         qPrintable(QStringLiteral("page %1 slice %2 from %3 (%4 pages)")
                                        .arg(page)
                                        .arg(slices)
                                        .arg(slice->rect.top())
                                        .arg(prepared.pages.size())));
                ++slices;
            }
        }
        QVERIFY2(slices >= 200, qPrintable(QString::number(slices)));
    }

    // The <nome> tag in the RTF is merged with the record's NOME, and the tag must not survive as
    // escaped HTML.
    void richTextMergesTheRecord() {
        Scenario s{report(400, 300), rows(1)};
        ReportNode& detail = band(*s.report, BandType::Detail, 20);
        ReportNode& rich = control(detail, ObjectKind::RichText,
                                   QStringLiteral("{\\rtf1\\ansi {\\b Nome:} <nome>\\par}"), 0, 0, 300, 20);
        rich.autoSize = true;
        const PreparedReport prepared = prepare(s);
        const auto blocks = itemsOf<RichTextItem>(prepared, 0);
        QCOMPARE(blocks.size(), std::size_t(1));
        QVERIFY(blocks[0]->html.contains(QStringLiteral("n1")));
        QVERIFY(!blocks[0]->html.contains(QStringLiteral("&lt;nome&gt;")));
    }

    // A label of 120 KB stays on its page: a fitted one is cut to its band's width, and nothing of any
    // label is painted past the paper's edges, whatever its alignment.
    void aVeryLongLabelStaysOnItsPage_data() {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<int>("left");
        QTest::newRow("fitted, left") << int(Qt::AlignLeft) << true << 0;
        QTest::newRow("fitted, centred") << int(Qt::AlignHCenter) << true << 300;
        QTest::newRow("fitted, right") << int(Qt::AlignRight) << true << 300;
        QTest::newRow("fixed, past the right edge") << int(Qt::AlignLeft) << false << 600;
    }
    void aVeryLongLabelStaysOnItsPage() {
        QFETCH(int, alignment);
        QFETCH(bool, fits);
        QFETCH(int, left);
        auto report = ReportFixture::report(794, 1123);
        report->margins = {10, 10, 10, 10};
        ReportNode& title = band(*report, BandType::Title, 40);
        QString text;
        while (text.size() < 120 * 1024)
            text += QStringLiteral("Texto muito longo de um rótulo ");
        ReportNode& label = control(title, ObjectKind::Label, text, left, 0, 400, 17);
        label.autoSize = fits;
        label.alignment = Qt::Alignment(alignment);
        ReportLayout layout(*report);
        const PreparedReport prepared = layout.prepare();

        // The margin in pixels, so fitted text can be checked against both page edges with half a
        // pixel allowed.
        const double margin = ReportLayout::pixels(10);
        const PreparedPage& page = prepared.pages.front();
        const auto* drawn = std::get_if<TextItem>(&page.items.front());
        QVERIFY(drawn != nullptr);
        QCOMPARE(drawn->text, text);
        if (fits) {
            QVERIFY2(drawn->rect.left() >= margin - 0.5, qPrintable(QString::number(drawn->rect.left())));
            QVERIFY2(drawn->rect.right() <= 794 - margin + 0.5,
                     qPrintable(QString::number(drawn->rect.right())));
        }

        // The page painted in the middle of an image three pages wide: ink on the page, none beside it.
        QImage image(3 * 794, 120, QImage::Format_RGB32);
        // 96 dots per inch expressed per meter, so the painter draws the page at that resolution.
        image.setDotsPerMeterX(qRound(96 / 0.0254));
        image.setDotsPerMeterY(qRound(96 / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        // Shifts the page into the middle third, from 794 to 1588. Any non-white pixel outside
        // that range was painted beyond the paper.
        painter.translate(794, 0);
        ReportPainter::paintPage(painter, prepared, 0);
        painter.end();
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (line[x] != qRgb(255, 255, 255))
                    ++(x >= 794 && x < 2 * 794 ? inside : outside);
            }
        }
        QVERIFY(inside > 0);
        QCOMPARE(outside, 0);
    }
};

// QTEST_MAIN creates a GUI application object, which the fonts and painting used here need.
QTEST_MAIN(TestReportLayout)
#include "tst_ReportLayout.moc"
