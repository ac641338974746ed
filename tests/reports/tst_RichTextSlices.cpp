/*
 * Tests how a long rich text is cut into one-line slices across the prepared pages, and how those
 * slices are saved and placed. LongText builds a report whose page header holds a rich text of two
 * paragraphs and whose single detail row holds a long, auto-sized rich text, and prepare() lays it
 * out through ReportLayout. linesOf and placedLines lay out a document again and read back each
 * QTextLine, so a test can check what a slice would show and where each line stands across the
 * frame. The last case reads the plain-text export instead of the page items.
 */
#include "reports/engine/ControlGeometry.h"
#include "reports/engine/ReportLayout.h"
#include "reports/engine/RichTextLines.h"
#include "reports/engine/TextMeasure.h"
#include "reports/export/ReportExport.h"
#include "reports/export/TextExport.h"
#include "tests/reports/ReportFixture.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

using namespace ReportFixture;

namespace {

// Each header paragraph is matched whole against a slice's single line, so each must fit on one
// line of the 700-wide header control; any slice whose line equals neither is counted as detail
// text.
const QString Header1 = QStringLiteral("Titulo primeiro");
const QString Header2 = QStringLiteral("Titulo segundo");

// The paragraph's number is part of its text, so no two paragraphs are alike, and a line that is
// lost, repeated or moved changes the joined text that eachSliceCarriesOnlyItsLine compares.
QString paragraph(int i) {
    // Every third paragraph wraps over two or three lines.
    QString text = QStringLiteral("Linha %1 do texto longo").arg(i);
    // For i = 3, 6, 9 and so on, the phrase, which begins with a space, is appended twice; other
    // paragraphs stay short, such as "Linha 1 do texto longo" for i = 1.
    if (i % 3 == 0)
        text += QStringLiteral(" com palavras bastantes para que a linha se parta em mais de uma no quadro")
                    .repeated(2);
    return text;
}

// A report whose page header holds a rich text of two lines, and whose one detail row holds a rich text of
// `paragraphs` paragraphs that goes on over many pages.
struct LongText {
    // A page of 794 by 1123 pixels as passed to the fixture. The dataset has a single row, so the
    // detail band prints once, and its text alone has to run on over the pages.
    std::unique_ptr<ReportNode> report = ReportFixture::report(794, 1123);
    std::unique_ptr<ReportDataset> data = rows(1);
    QStringList paragraphs;
    // Characters of all paragraphs plus two per paragraph; everyFormatSavesALongTextQuickly bounds
    // each saved file's size by 40 times this.
    qsizetype textSize = 0;

    explicit LongText(int count) {
        ReportNode& header = band(*report, BandType::Header, 40);
        // The header's RTF holds Header1 and Header2 as two \par paragraphs, which gives the two
        // header slices each page must show.
        ReportNode& title =
            control(header, ObjectKind::RichText,
                    QStringLiteral("{\\rtf1\\ansi %1\\par %2\\par}").arg(Header1, Header2), 0, 0, 700, 40);
        title.autoSize = true;
        ReportNode& detail = band(*report, BandType::Detail, 20);
        QString rtf = QStringLiteral("{\\rtf1\\ansi ");
        // Paragraphs are numbered from 1, so paragraph(count) is the last. Each is kept in
        // `paragraphs` in the order it goes into the RTF, which is the order the slices must
        // reproduce.
        for (int i = 1; i <= count; ++i) {
            paragraphs << paragraph(i);
            textSize += paragraphs.last().size() + 2;
            rtf += paragraphs.last() + QStringLiteral("\\par ");
        }
        // The closing brace ends the RTF group opened above. The control is 500 wide, narrower
        // than the header, so every third paragraph wraps.
        ReportNode& rich = control(detail, ObjectKind::RichText, rtf + QLatin1Char('}'), 0, 0, 500, 20);
        rich.autoSize = true;
    }

    PreparedReport prepare() const {
        ReportLayout layout(*report);
        layout.setDataset(*report, data.get());
        // Binds the one-row dataset to the report node itself before preparing; the result holds
        // the pages and their items.
        return layout.prepare();
    }
};

// The lines a slice of rich text shows, laid out at its width.
QStringList linesOf(const RichTextItem& slice) {
    QTextDocument document;
    document.setHtml(slice.html);
    // Lays the document out at the slice's own width, so it wraps as it did when the slice was
    // cut; a wider frame could join what was split.
    TextMeasure::prepare(document, slice.rect.width());
    // size() is called only for its side effect: it makes the document lay itself out, so each
    // block's QTextLayout has lines before they are read.
    document.size();
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            // Trimmed, so the space a line breaks at stays on neither line; joining the lines with
            // single spaces then rebuilds the paragraph text.
            lines << block.text().mid(line.textStart(), line.textLength()).trimmed();
        }
    return lines;
}

// Each line of a laid-out text: its text and where it stands across the frame.
struct Placed {
    QString text;
    double left = 0;
    double right = 0;
};

// Reads every line of a document that has already been laid out; the caller must call size()
// first, or the layouts hold no lines.
QList<Placed> placedLines(const QTextDocument& document) {
    QList<Placed> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            // naturalTextRect is relative to its block's layout, so the layout's x position is
            // added to get where the line stands across the frame. Only x is kept, so lines of
            // documents of different heights can be compared.
            const QRectF natural = line.naturalTextRect();
            lines.push_back({block.text().mid(line.textStart(), line.textLength()).trimmed(),
                             block.layout()->position().x() + natural.left(),
                             block.layout()->position().x() + natural.right()});
        }
    return lines;
}

} // namespace

// Each private slot is a test case; QtTest runs a slot ending in _data as the row table of the
// slot with the same name minus that suffix.
class TestRichTextSlices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A long text goes down the pages a line at a time, each slice holding its own line and nothing of the
    // rest: together they hold the text once, in its order.
    void eachSliceCarriesOnlyItsLine() {
        // 600 paragraphs, 200 of which wrap, are enough to need more than ten pages, which is
        // asserted before anything else.
        const LongText fixture(600);
        const PreparedReport prepared = fixture.prepare();
        QVERIFY(prepared.pages.size() > 10);
        QStringList shown;
        int headers = 0;
        for (const PreparedPage& page : prepared.pages)
            for (const PageItem& item : page.items) {
                // Pages hold other items too; only rich text slices are checked.
                const auto* slice = std::get_if<RichTextItem>(&item);
                if (slice == nullptr)
                    continue;
                const QStringList lines = linesOf(*slice);
                // Laid out at its width, each slice must give exactly one line.
                QCOMPARE(lines.size(), 1);
                // Bounds each slice's HTML at 4000 characters, so a slice cannot carry the rest of
                // the text beyond its one visible line.
                QVERIFY2(slice->html.size() < 4000, qPrintable(QString::number(slice->html.size())));
                if (lines[0] == Header1 || lines[0] == Header2)
                    ++headers;
                else
                    shown << lines[0];
            }
        // The header repeats on every page as two one-line slices, so the count is twice the
        // number of pages.
        QCOMPARE(headers, 2 * int(prepared.pages.size()));
        // Joining both sides with single spaces makes a wrapped paragraph equal to its lines: a
        // paragraph broken over three lines gives three slices whose joined text is that
        // paragraph. The order and count of paragraphs must match too.
        QCOMPARE(shown.join(QLatin1Char(' ')), fixture.paragraphs.join(QLatin1Char(' ')));
    }

    // Every format saves the long text in seconds, in a file of about the size of its text.
    void everyFormatSavesALongTextQuickly_data() {
        QTest::addColumn<QString>("suffix");
        // One row per export format; only the file name's suffix differs between the rows.
        for (const char* suffix : {"html", "xlsx", "pdf", "rtf", "txt"})
            QTest::newRow(suffix) << QString::fromLatin1(suffix);
    }
    void everyFormatSavesALongTextQuickly() {
        QFETCH(QString, suffix);
        // 1500 paragraphs, of which 500 wrap.
        const LongText fixture(1500);
        const PreparedReport prepared = fixture.prepare();
        // The temporary directory and the file written in it are removed when the test ends.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("longo.") + suffix);
        QElapsedTimer clock;
        clock.start();
        // Only the write is timed; the pages were prepared before the clock started.
        ReportExport::write({&prepared}, file);
        const qint64 elapsed = clock.elapsed();
        const qint64 size = QFileInfo(file).size();
        // The file may hold at most 40 bytes per character of text (counting two extra per
        // paragraph), whatever the format adds around it.
        QVERIFY2(size < 40 * fixture.textSize,
                 qPrintable(QStringLiteral("%1 bytes for %2 of text").arg(size).arg(fixture.textSize)));
        // 20000 ms, twenty seconds, per format.
        QVERIFY2(elapsed < 20000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    }

    // Whatever the text, each line's own document shows that line alone, where the whole text shows it.
    void eachLineStandsWhereTheTextShowsIt_data() {
        QTest::addColumn<QString>("text");
        // Two right-to-left words, each followed by a space; repeated and mixed with Latin words,
        // they make lines that begin or end in the other direction.
        const QString hebrew = QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd ");
        QTest::newRow("right to left, a line beginning in latin")
            << hebrew.repeated(3) + QStringLiteral("Vorn ") + hebrew.repeated(3) + QStringLiteral("Vorn ") +
                   hebrew.repeated(3) + QStringLiteral("Vorn ") + hebrew.repeated(3);
        QTest::newRow("mixed directions")
            << (QStringLiteral("abc ") + hebrew + QStringLiteral("123 ")).repeated(20);
        // A single word far wider than 300 pixels, with no space to break at.
        QTest::newRow("one long word") << QStringLiteral("x").repeated(5000);
        QTest::newRow("justified") << QStringLiteral("{\\rtf1\\ansi\\qj %1\\par}")
                                          .arg(QStringLiteral("palavra e mais outra ").repeated(40));
        QTest::newRow("right aligned") << QStringLiteral("{\\rtf1\\ansi\\qr %1\\par}")
                                              .arg(QStringLiteral("palavra e mais outra ").repeated(40));
        QTest::newRow("centered") << QStringLiteral("{\\rtf1\\ansi\\qc %1\\par}")
                                         .arg(QStringLiteral("palavra e mais outra ").repeated(40));
        QTest::newRow("first line indent") << QStringLiteral("{\\rtf1\\ansi\\fi600 %1\\par}")
                                                  .arg(QStringLiteral("palavra e mais outra ").repeated(40));
        // A two-row table whose cells end at 2000 and 4000 twips; each cell's lines are compared
        // like those of any other block.
        QTest::newRow("table cells") << QStringLiteral("{\\rtf1\\ansi\\trowd\\cellx2000\\cellx4000 um\\cell "
                                                       "dois\\cell\\row tres\\cell quatro\\cell\\row}");
        // Tabs must put a line's words at the same x in the line's own document as in the whole
        // text.
        QTest::newRow("tabs") << QStringLiteral("a\tb\tc ").repeated(60);
    }
    void eachLineStandsWhereTheTextShowsIt() {
        QFETCH(QString, text);
        const double width = 300;
        QTextDocument whole;
        // Plain strings and RTF strings both go through loadRichText, which fills the document as
        // the report engine loads a rich text control 300 pixels wide.
        ControlGeometry::loadRichText(whole, text, QFont(), width);
        // Forces the layout before the lines are read.
        whole.size();
        const QList<Placed> expected = placedLines(whole);
        // split must give one entry per laid-out line of the whole document, in the same block and
        // line order that placedLines reads.
        const QList<RichTextLines::Line> slices = RichTextLines::split(whole);
        QCOMPARE(slices.size(), expected.size());
        for (qsizetype i = 0; i < slices.size(); ++i) {
            QTextDocument own;
            own.setHtml(slices[i].html);
            // Each line's HTML is laid out alone at the same width, as linesOf does for a page
            // slice.
            TextMeasure::prepare(own, width);
            own.size();
            const QList<Placed> shown = placedLines(own);
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].text, expected[i].text);
            // A tolerance of 1.5 pixels on both edges: alignment, indent, justification, tabs and
            // direction must all carry over into the line's own document.
            QVERIFY2(qAbs(shown[0].left - expected[i].left) < 1.5 &&
                         qAbs(shown[0].right - expected[i].right) < 1.5,
                     qPrintable(QStringLiteral("line %1: %2..%3 instead of %4..%5")
                                    .arg(i)
                                    .arg(shown[0].left)
                                    .arg(shown[0].right)
                                    .arg(expected[i].left)
                                    .arg(expected[i].right)));
        }
    }

    // The header's two lines are written once on every page.
    void theHeaderIsWrittenOncePerPage() {
        // 300 paragraphs give the check several pages to cover.
        const LongText fixture(300);
        const PreparedReport prepared = fixture.prepare();
        // The text export separates pages with form feeds, so splitting on '\f' gives one string
        // per page, and the count must equal the prepared pages.
        const QStringList pages = TextExport::text({&prepared}).split(QLatin1Char('\f'));
        QCOMPARE(pages.size(), int(prepared.pages.size()));
        for (const QString& page : pages) {
            // Exactly one of each: a page missing the header, or writing it twice, fails.
            QCOMPARE(page.count(Header1), 1);
            QCOMPARE(page.count(Header2), 1);
        }
    }
};

QTEST_MAIN(TestRichTextSlices)
#include "tst_RichTextSlices.moc"
