/*
 * Tests the export of prepared reports to PDF, HTML, XLSX, RTF, plain text and the prepared-report
 * file, reading each output back to check it. PDF is read with pdftotext and pdfimages,
 * spreadsheet parts with unzip and QXmlStreamReader, RTF with RtfReader, and HTML with
 * QXmlStreamReader or QTextDocument. Helpers in the anonymous namespace build small reports by
 * hand and decode spreadsheet cells and their styles. initTestCase prepares a 120-row list once
 * into prepared_, and every written file goes into the temporary folder dir_. The external tools
 * must be on the path, and each run waits at most 30 seconds.
 */
#include "core/base/AppError.h"
#include "core/richtext/RtfReader.h"
#include "reports/engine/DisplayMask.h"
#include "reports/export/PreparedReportFile.h"
#include "reports/export/ReportExport.h"
#include "reports/export/RtfExport.h"
#include "reports/export/TextExport.h"
#include "reports/export/XlsxExport.h"
#include "tests/reports/ExportFixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <QtTest>
#include <cmath>
#include <functional>

namespace {

// An empty array stands for a file that cannot be opened, so a missing output shows up as failed
// content checks rather than an error here.
QByteArray contents(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A row for each type of file the reports are saved in.
void addSuffixes() {
    QTest::addColumn<QString>("suffix");
    // rpt is the prepared-report file, written through the same ReportExport::write as the other
    // formats.
    for (const char* suffix : {"pdf", "html", "xlsx", "rtf", "txt", "rpt"})
        QTest::newRow(suffix) << QString::fromLatin1(suffix);
}

// Returns the tool's standard output as UTF-8 and ignores its exit status and standard error; a
// tool that is missing or does not finish in 30 seconds gives what it printed so far, possibly
// nothing.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString& file) {
    // -layout keeps the page's columns in the text, and "-" sends the text to standard output
    // instead of a file.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

// One page with a text in a font of 10 points, then a block of rich text.
PreparedReport textReport(const QString& family, const QString& texto, const QString& richText,
                          const std::function<void(PreparedPage&)>& between = {}) {
    PreparedReport report;
    report.fonts << QFont(family, 10);
    PreparedPage page;
    // 794 by 1123 pixels is A4 at 96 dots per inch, the page size every hand-built report here
    // uses.
    page.size = QSizeF(794, 1123);
    TextItem text;
    text.rect = QRectF(10, 10, 300, 20);
    text.text = texto;
    text.color = Qt::black;
    page.items.emplace_back(text);
    // The callback adds its items after the text and before the rich text, so the page's items
    // keep that order.
    if (between)
        between(page);
    page.items.emplace_back(RichTextItem{QRectF(10, 100, 300, 40), richText, 0});
    report.pages.push_back(page);
    return report;
}

// One page with a text that needs escaping in every markup, a red picture of 40 x 20 shown at twice its
// size and a block of rich text.
PreparedReport pictureReport() {
    QTextDocument rich;
    // The block is passed as the whole HTML document that QTextDocument writes back, with its head
    // and styles, not as the bare paragraph.
    rich.setHtml(QStringLiteral("<p><b>Negrito</b> e mais</p>"));
    // The text holds <, & and a double quote, each of which HTML must escape.
    return textReport(QStringLiteral("Arial"), QStringLiteral("Preço < 5 & \"x\""), rich.toHtml(),
                      [](PreparedPage& page) {
                          QImage image(40, 20, QImage::Format_RGB32);
                          image.fill(Qt::red);
                          // The 40 by 20 image is drawn into an 80 by 40 box with an empty source
                          // rectangle; the exports are expected to keep the picture's own 40 by 20
                          // pixels.
                          page.items.emplace_back(ImageItem{QRectF(10, 40, 80, 40), image, QRectF()});
                      });
}

// One page in two fonts: a red title in bold italic centred on its line, a blue text alone on its line
// to the right, a line of a name and a value aligned to the right, and a red picture of 40 x 20 shown at
// twice its size.
PreparedReport styledReport() {
    PreparedReport report;
    // Font 0 is plain Arial 10, used by every item but the title; font 1 is the bold italic Arial
    // 12 that the title names by index.
    report.fonts << QFont(QStringLiteral("Arial"), 10);
    QFont title(QStringLiteral("Arial"), 12);
    title.setBold(true);
    title.setItalic(true);
    report.fonts << title;
    PreparedPage page;
    page.size = QSizeF(794, 1123);
    // The title spans 718 pixels from 38, so its centring comes from its alignment, not from where
    // its box sits.
    page.items.emplace_back(TextItem{QRectF(38, 40, 718, 20), QStringLiteral("Centrado"), 1, Qt::red,
                                     Qt::AlignHCenter, 0, false});
    page.items.emplace_back(TextItem{QRectF(400, 80, 200, 17), QStringLiteral("À direita"), 0, Qt::blue,
                                     Qt::AlignRight, 0, false});
    page.items.emplace_back(
        TextItem{QRectF(38, 120, 200, 17), QStringLiteral("Nome"), 0, Qt::black, Qt::AlignLeft, 0, false});
    // Only this item is marked ValueKind::Number, so the spreadsheet stores 33,0 as the number 33
    // with a format of one decimal.
    page.items.emplace_back(TextItem{QRectF(400, 120, 150, 17), QStringLiteral("33,0"), 0, Qt::black,
                                     Qt::AlignRight, 0, false, ValueKind::Number});
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    page.items.emplace_back(ImageItem{QRectF(38, 160, 80, 40), image, QRectF()});
    report.pages.push_back(page);
    return report;
}

// Returns the first block whose text contains the given text, or an invalid block, which callers
// check with isValid.
QTextBlock blockWith(const QTextDocument& document, const QString& text) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(text))
            return block;
    }
    return {};
}

// Returns the character format of the first fragment holding the text; the default format, when
// none does, fails the later checks on weight, size or colour.
QTextCharFormat formatOf(const QTextBlock& block, const QString& text) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().text().contains(text))
            return it.fragment().charFormat();
    }
    return {};
}

// True for the class of a text on a web page: "t", the report and the font ("t0-2").
bool isText(QStringView kind) {
    // Anchored at both ends, so only "t" and two numbers joined by a dash match; the page class
    // "p" and the rich-text class "r" do not.
    static const QRegularExpression text(QStringLiteral("^t\\d+-\\d+$"));
    return text.match(kind).hasMatch();
}

// unzip -p writes one entry of the archive to standard output; a missing entry gives an empty
// array, which the XML readers take as a document with no elements.
QByteArray unzipped(const QString& file, const QString& entry) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, entry});
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
}

// The looks of a spreadsheet's cells, read from its parts: for each text or value, its number format,
// whether it is bold and italic, and its colour.
struct CellLook {
    // The format code found for the cell's number format id, or the id itself when styles.xml has
    // no numFmt for it.
    QString numberFormat;
    bool bold = false;
    bool italic = false;
    // The font's rgb attribute as written, such as FFFF0000 for red, alpha first.
    QString color;
};

// Reads styles.xml first, then looks up each cell's s attribute in it. Looks are keyed by the
// cell's text or value, so two cells with the same text keep the later one's look.
QHash<QString, CellLook> cellLooks(const QString& file) {
    QHash<QString, QString> numberFormats; // by id
    QList<CellLook> fonts;
    QList<std::pair<int, QString>> styles; // font and number format id of each cell format
    QXmlStreamReader styleSheet(unzipped(file, QStringLiteral("xl/styles.xml")));
    // xf elements also appear under cellStyleXfs; the flag keeps only those inside cellXfs, whose
    // positions are the style numbers that cells name.
    bool inCellFormats = false;
    while (!styleSheet.atEnd()) {
        const auto token = styleSheet.readNext();
        // Reads an attribute of the current element, giving an empty string when it is absent.
        const auto attribute = [&](const char* name) {
            return styleSheet.attributes().value(QLatin1String(name)).toString();
        };
        // The end of cellXfs is checked before end elements are skipped below, or the flag would
        // never be cleared.
        if (token == QXmlStreamReader::EndElement && styleSheet.name() == QLatin1String("cellXfs"))
            inCellFormats = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (styleSheet.name() == QLatin1String("numFmt"))
            numberFormats.insert(attribute("numFmtId"), attribute("formatCode"));
        else if (styleSheet.name() == QLatin1String("font"))
            fonts << CellLook();
        else if (styleSheet.name() == QLatin1String("b") && !fonts.isEmpty())
            fonts.last().bold = true;
        else if (styleSheet.name() == QLatin1String("i") && !fonts.isEmpty())
            fonts.last().italic = true;
        else if (styleSheet.name() == QLatin1String("color") && !fonts.isEmpty())
            fonts.last().color = attribute("rgb");
        else if (styleSheet.name() == QLatin1String("cellXfs"))
            inCellFormats = true;
        else if (styleSheet.name() == QLatin1String("xf") && inCellFormats)
            styles << std::pair{attribute("fontId").toInt(), attribute("numFmtId")};
    }
    QHash<QString, CellLook> looks;
    QXmlStreamReader sheet(unzipped(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Each c element sets the style for the v or t elements inside it; a cell with no s attribute
    // gets style 0.
    int style = 0;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (sheet.name() == QLatin1String("c")) {
            style = sheet.attributes().value(QLatin1String("s")).toInt();
        } else if (sheet.name() == QLatin1String("v") || sheet.name() == QLatin1String("t")) {
            // A style or font number past the end of the lists gives default values: a plain look
            // and an empty format id.
            const auto [font, numberFormat] = styles.value(style);
            CellLook look = fonts.value(font);
            // Built-in formats have no numFmt entry, so their id itself stands as the format.
            look.numberFormat = numberFormats.value(numberFormat, numberFormat);
            // readElementText takes a v's value or a t's text, so each run of a rich cell gets an
            // entry of its own under its piece of text.
            looks.insert(sheet.readElementText(), look);
        }
    }
    return looks;
}

// The cells of a spreadsheet's first sheet by reference ("B3"): "s" and the text for a text, "n" and the
// value for a number.
QHash<QString, std::pair<QString, QString>> sheetCells(const QString& file) {
    // One entry per si element, in the order of the shared-string table, so a text cell's v is its
    // index here.
    QStringList shared;
    QXmlStreamReader strings(unzipped(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd()) {
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("si"))
            shared << QString();
        else if (strings.isStartElement() && strings.name() == QLatin1String("t") && !shared.isEmpty())
            shared.last() += strings.readElementText();
    }
    QHash<QString, std::pair<QString, QString>> cells;
    QXmlStreamReader sheet(unzipped(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString reference;
    QString type;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (sheet.name() == QLatin1String("c")) {
            reference = sheet.attributes().value(QLatin1String("r")).toString();
            // Only "s" is looked up in the shared strings; any other type, an absent one included,
            // is reported as "n" with the raw value.
            type = sheet.attributes().value(QLatin1String("t")).toString();
        } else if (sheet.name() == QLatin1String("v")) {
            const QString value = sheet.readElementText();
            cells.insert(reference, type == QLatin1String("s")
                                        ? std::pair{QStringLiteral("s"), shared.value(value.toInt())}
                                        : std::pair{QStringLiteral("n"), value});
        } else if (sheet.name() == QLatin1String("t")) {
            // A text of several runs holds one piece in each.
            auto& cell = cells[reference];
            // A t reached here belongs to an inline string, whose runs are appended in order under
            // the cell's reference.
            cell.first = QStringLiteral("s");
            cell.second += sheet.readElementText();
        }
    }
    return cells;
}

} // namespace

class TestReportExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // 120 rows make a report of at least two pages, which the page-count checks below need.
        prepared_ = ExportFixture::prepared(120);
        QVERIFY(prepared_.pages.size() >= 2);
    }

    void textPutsEachTextInItsColumn() {
        const QString file = dir_.filePath(QStringLiteral("lista.txt"));
        ReportExport::write({&prepared_}, file);
        const QString text = QString::fromUtf8(contents(file));
        // Pages are split on form feeds, so the piece count matches the page count only if no form
        // feed follows the last page.
        const QStringList pages = text.split(QLatin1Char('\f'));
        QCOMPARE(pages.size(), int(prepared_.pages.size()));

        const QStringList lines = pages.first().split(QLatin1Char('\n'));
        // The title is the very first line, with no blank lines before it.
        QCOMPARE(lines.first(), QStringLiteral("Lista de teste"));
        // The value is right-aligned at 550 pixels: it ends at column 57.
        QVERIFY(
            lines.contains(QStringLiteral("n1") + QString(51, QLatin1Char(' ')) + QStringLiteral("1,25")));
        // n10 and 12,50 are each one character longer, so two fewer blanks keep the value ending
        // at column 57: 3 + 49 + 5 = 57.
        QVERIFY(
            lines.contains(QStringLiteral("n10") + QString(49, QLatin1Char(' ')) + QStringLiteral("12,50")));
        // The footer of the first page already holds the total page count, taken from the split
        // above.
        QVERIFY(pages.first().contains(QStringLiteral("Página 1 de %1").arg(pages.size())));
        // n120, the last row, lands on the last page, so no rows are lost across the page breaks.
        QVERIFY(pages.last().contains(QStringLiteral("n120")));
        // Lines follow the order of the rows.
        QVERIFY(lines.indexOf(QRegularExpression(QStringLiteral("^n2 .*"))) >
                lines.indexOf(QRegularExpression(QStringLiteral("^n1 .*"))));
    }

    void textIsLaidOnTheCharacterGrid() {
        // Columns at 9.6 pixels; each line of texts the whole rows of 16 pixels between its top and the one
        // above down: the title at the top, the rows from 40 pixels down every 20 (one row each), the values
        // ending at 550 pixels, the page number from 400 pixels in the footer at 1103.
        const PreparedReport small = ExportFixture::prepared(3);
        const QString file = dir_.filePath(QStringLiteral("curta.txt"));
        ReportExport::write({&small}, file);
        // The page has 68 lines, 0 to 67, and every line left unset here must come out empty.
        QStringList expected(68);
        expected[0] = QStringLiteral("Lista de teste");
        // As in the long list, 2 + 51 + 4 columns end each value at column 57.
        expected[2] = QStringLiteral("n1") + QString(51, QLatin1Char(' ')) + QStringLiteral("1,25");
        expected[3] = QStringLiteral("n2") + QString(51, QLatin1Char(' ')) + QStringLiteral("2,50");
        expected[4] = QStringLiteral("n3") + QString(51, QLatin1Char(' ')) + QStringLiteral("3,75");
        expected[67] = QString(42, QLatin1Char(' ')) + QStringLiteral("Página 1 de 1");
        const QStringList lines = QString::fromUtf8(contents(file)).split(QLatin1Char('\n'));
        // split gives one more piece than there are newlines, so the file is the 68 lines, each
        // ending in a newline, with no form feed after the only page.
        QCOMPARE(lines.size(), expected.size() + 1);
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(lines[i], expected[i]);
        QCOMPARE(lines.last(), QString());
    }

    // Detail rows follow each other one line apart whatever their band's height, until the band leaves
    // room for a whole blank line or more.
    void textHasALinePerDetailRow_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("blanks");
        // Blanks follow the whole 16-pixel lines a band holds beyond its first: 31 pixels hold one
        // and give none, 32 hold two and give one, 48 hold three and give two.
        for (const auto& [height, blanks] :
             {std::pair{17, 0}, {20, 0}, {24, 0}, {31, 0}, {32, 1}, {40, 1}, {48, 2}})
            QTest::addRow("band of %d pixels", height) << height << blanks;
    }
    void textHasALinePerDetailRow() {
        QFETCH(int, height);
        QFETCH(int, blanks);
        using namespace ReportFixture;
        auto node = report(794, 1123);
        ReportNode& detail = band(*node, BandType::Detail, height);
        // The field NOME is 200 by 17 at the band's top left; the comparison below expects
        // rows(100) to give it the values n1 to n100.
        control(detail, ObjectKind::DataText, QStringLiteral("NOME"), 0, 0, 200, 17);
        const auto data = rows(100);
        ReportLayout layout(*node);
        layout.setDataset(*node, data.get());
        const PreparedReport prepared = layout.prepare();
        // TextExport::text is called directly on the prepared report, without writing a file.
        const QStringList pages = TextExport::text({&prepared}).split(QLatin1Char('\f'));
        int row = 0;
        for (const QString& page : pages) {
            // previous restarts on each page, so the blank count is only checked between rows of
            // one page. row runs on across pages, and every non-empty line must be the next row,
            // so the pages carry no other text.
            int previous = -1;
            const QStringList lines = page.split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                if (lines[i].isEmpty())
                    continue;
                QCOMPARE(lines[i], QStringLiteral("n%1").arg(++row));
                if (previous >= 0)
                    QCOMPARE(i - previous - 1, blanks);
                previous = i;
            }
        }
        // All 100 rows appear once each and in order, over however many pages there are.
        QCOMPARE(row, 100);
    }

    void pdfCanBeSearched() {
        const QString file = dir_.filePath(QStringLiteral("lista.pdf"));
        ReportExport::write({&prepared_}, file);
        // Finding the texts with pdftotext shows the PDF holds them as text, not as drawn shapes
        // or pictures.
        const QString text = pdfText(file);
        QVERIFY(text.contains(QStringLiteral("Lista de teste")));
        QVERIFY(text.contains(QStringLiteral("n120")));
        // 150,00 is the last row's value, 1.25 times 120.
        QVERIFY(text.contains(QStringLiteral("150,00")));
    }

    void htmlIsWellFormedAndHoldsTheTexts() {
        const QString file = dir_.filePath(QStringLiteral("lista.html"));
        ReportExport::write({&prepared_}, file);
        // Reading the page with QXmlStreamReader requires it to be well-formed XML; an error stops
        // the loop and is reported after it.
        QXmlStreamReader reader(contents(file));
        QStringList texts;
        int pages = 0;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QString kind = reader.attributes().value(QStringLiteral("class")).toString();
            // Each page is an element of class p, so their count must match the prepared report's
            // pages.
            if (kind == QLatin1String("p"))
                ++pages;
            else if (isText(kind))
                texts << reader.readElementText();
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(pages, int(prepared_.pages.size()));
        // The title is the first text in document order, so texts are written in the page's order
        // from the top.
        QCOMPARE(texts.first(), QStringLiteral("Lista de teste"));
        QVERIFY(texts.contains(QStringLiteral("n120")));
        QVERIFY(texts.contains(QStringLiteral("Página 1 de %1").arg(pages)));
    }

    void picturesAreEmbeddedAndTextsEscaped() {
        const PreparedReport report = pictureReport();
        const QString html = dir_.filePath(QStringLiteral("figura.html"));
        ReportExport::write({&report}, html);
        QXmlStreamReader reader(contents(html));
        QString text;
        QString source;
        QString rich;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("img"))
                source = reader.attributes().value(QStringLiteral("src")).toString();
            else if (reader.attributes().value(QStringLiteral("class")) == QLatin1String("r"))
                rich = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (isText(reader.attributes().value(QStringLiteral("class"))))
                text = reader.readElementText();
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        // The reader undoes the escaping, so getting the raw text back shows that <, & and the
        // quote were escaped, not dropped or read as markup.
        QCOMPARE(text, QStringLiteral("Preço < 5 & \"x\""));
        QCOMPARE(rich.trimmed(), QStringLiteral("Negrito e mais"));
        const QString prefix = QStringLiteral("data:image/png;base64,");
        // The picture is embedded as a PNG data URL, so the page needs no file beside it.
        QVERIFY(source.startsWith(prefix));
        QImage image;
        QVERIFY(image.loadFromData(QByteArray::fromBase64(source.mid(prefix.size()).toLatin1())));
        // The embedded picture keeps its own 40 by 20 pixels, not the 80 by 40 of its box.
        QCOMPARE(image.size(), QSize(40, 20));
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::red));

        const QString pdf = dir_.filePath(QStringLiteral("figura.pdf"));
        ReportExport::write({&report}, pdf);
        // In the PDF, both the escaped text and the rich text must come out searchable too.
        QVERIFY(pdfText(pdf).contains(QStringLiteral("Preço < 5 & \"x\"")));
        QVERIFY(pdfText(pdf).contains(QStringLiteral("Negrito e mais")));
        // SkipEmptyParts drops the empty piece after the last newline of the tool's listing.
        const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A heading, a rule and the one picture.
        QCOMPARE(images.size(), 3);
        // pdfimages lists page, image number, type, width and height first, so this line says page
        // 1 holds one image of 40 by 20.
        QVERIFY(images.last().simplified().startsWith(QStringLiteral("1 0 image 40 20")));
    }

    void htmlHoldsEveryCharacter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");
        // mixed holds an accented letter, the markup characters, a character outside the basic
        // plane and the euro sign, so a piece boundary in the repeated text can fall beside any of
        // them.
        const QString mixed = QStringLiteral("ç<\U0001F600&a\"€>");
        QTest::newRow("acentos") << QStringLiteral("Descrição nº 10 — ½ €")
                                 << QStringLiteral("Descrição nº 10 — ½ €");
        // Already escaped markup must come back as the same characters, so the text is escaped
        // exactly once, as given.
        QTest::newRow("marcas") << QStringLiteral("<b>&amp;\"x\"</b>'")
                                << QStringLiteral("<b>&amp;\"x\"</b>'");
        QTest::newRow("fora do plano básico")
            << QStringLiteral("\U0001F600 \U0001D11E") << QStringLiteral("\U0001F600 \U0001D11E");
        // An empty text still yields its one element, read as an empty string.
        QTest::newRow("vazio") << QString() << QString();
        // A lone half of a pair is no character: it reads as the replacement character.
        QTest::newRow("meio par") << QString(QChar(0xD83D)) + QStringLiteral("&x")
                                  << QString(QChar(0xFFFD)) + QStringLiteral("&x");
        // Far longer than the writer's buffer, so that it is written in several pieces.
        QTest::newRow("longo") << mixed.repeated(20000) << mixed.repeated(20000);
    }

    void htmlHoldsEveryCharacter() {
        QFETCH(QString, text);
        QFETCH(QString, read);
        // The rich text is empty, so the page's only class-t element is this text, and the test
        // expects exactly one.
        const PreparedReport report = textReport(QStringLiteral("Arial"), text, QString());
        const QString file = dir_.filePath(QStringLiteral("caracteres.html"));
        ReportExport::write({&report}, file);
        const QByteArray html = contents(file);
        // The doctype stands alone on the first line and the closing tags end the file with a
        // newline, so the long text's pieces were all written before the end.
        QVERIFY(html.startsWith("<!DOCTYPE html>\n"));
        QVERIFY(html.endsWith("</body>\n</html>\n"));
        QXmlStreamReader reader(html);
        QStringList texts;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement &&
                isText(reader.attributes().value(QStringLiteral("class"))))
                texts << reader.readElementText();
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(texts, QStringList{read});
    }

    // A prepared-report file is outside input: its rich text and font names reach the web page as text
    // and escaped styles, never as tags, attributes or style rules of their own.
    void htmlTakesNoMarkupFromAPreparedFile() {
        // The font family, the text and the rich text each try to close the style sheet or to add
        // scripts, images, event handlers and script URLs.
        const PreparedReport report = textReport(
            QStringLiteral("Ar'ial;}</style><script>alert(1)</script>"),
            QStringLiteral("<img src=x onerror=alert(2)>"),
            QStringLiteral("<html><body style=\"background:url(javascript:alert(3))\" onload=\"alert(4)\">"
                           "<p align=\"center\" onclick=\"alert(5)\"><b>Negrito</b> <script>alert(6)</script>"
                           "<img src=\"x\" onerror=\"alert(7)\"/><span style=\"font-family:'a;}</style>"
                           "<script>alert(8)</script>'\">&lt;script&gt;</span></p></body></html>"));
        const QString rpt = dir_.filePath(QStringLiteral("marcacao.rpt"));
        // Saving and reading back the file makes the report come from read bytes, as one opened
        // from disk does.
        PreparedReportFile::write({&report}, rpt);
        const PreparedReport loaded = PreparedReportFile::read(rpt);
        const QString file = dir_.filePath(QStringLiteral("marcacao.html"));
        ReportExport::write({&loaded}, file);

        const QByteArray html = contents(file);
        // None of these may appear anywhere in the page, not even inside a style value.
        for (const char* forbidden : {"<script", "<img", "javascript"})
            QVERIFY2(!html.contains(forbidden), forbidden);
        // Only these elements and attributes may appear, so the rich text's align or onclick, for
        // example, fails here.
        const QSet<QString> elements{"html", "head", "meta", "title", "style",
                                     "body", "div",  "p",    "span",  "br"};
        const QSet<QString> attributes{"xmlns", "charset", "class", "style"};
        QXmlStreamReader reader(html);
        QString sheet;
        QString bold;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            QVERIFY2(elements.contains(reader.name().toString()), qPrintable(reader.name().toString()));
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                QVERIFY2(attributes.contains(attribute.name().toString()),
                         qPrintable(attribute.name().toString()));
            const QString style = reader.attributes().value(QStringLiteral("style")).toString();
            if (reader.name() == QLatin1String("style"))
                sheet = reader.readElementText();
            else if (reader.name() == QLatin1String("span") &&
                     style.contains(QStringLiteral("font-weight:bold")))
                bold = reader.readElementText();
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        // The font's rule holds the whole name as one escaped CSS string.
        QVERIFY(sheet.contains(QStringLiteral(
            ".t0-0{font-family:'Ar\\27 ial\\3b \\7d \\3c \\2f style\\3e \\3c script\\3e alert\\28 1\\29 "
            "\\3c \\2f script\\3e ';font-size:10pt;position:absolute;")));
        // No < is left in the style sheet at all, so no tag can be closed from within it.
        QVERIFY(!sheet.contains(QLatin1Char('<')));
        QCOMPARE(bold, QStringLiteral("Negrito"));
        // The rich text's own escaped "&lt;script&gt;" stays escaped text, and the plain text's
        // tag is escaped once.
        QVERIFY(html.contains("&lt;script&gt;"));
        QVERIFY(html.contains("&lt;img src=x onerror=alert(2)&gt;"));
    }

    void rtfReadsBackWithOnePagePerPage() {
        const QString file = dir_.filePath(QStringLiteral("lista.rtf"));
        ReportExport::write({&prepared_}, file);
        const QByteArray rtf = contents(file);
        // A \page goes only between pages, so there is one fewer than there are pages.
        QCOMPARE(int(rtf.count("\\page")), int(prepared_.pages.size()) - 1);
        QTextDocument document;
        QVERIFY(RtfReader::read(rtf, document));
        const QString text = document.toPlainText();
        QVERIFY(text.contains(QStringLiteral("Lista de teste")));
        QVERIFY(text.contains(QStringLiteral("Página 1 de")));
        // A row's name and value share one line, separated by a tab, since the columns are tab
        // stops.
        QVERIFY(text.contains(QStringLiteral("n1\t1,25")));
    }

    // The rich-text file holds the looks of the page: fonts, sizes, bold, italic, colours, alignment,
    // columns on tab stops and the picture as PNG.
    void rtfCarriesTheLooksOfThePage() {
        const PreparedReport report = styledReport();
        const QByteArray rtf = RtfExport::rtf({&report});
        // The font table names Arial, and the colour table has pure red as an entry.
        QVERIFY2(rtf.contains("Arial;}"), rtf.left(400).constData());
        QVERIFY2(rtf.contains("\\red255\\green0\\blue0;"), rtf.left(400).constData());

        QTextDocument document;
        QVERIFY(RtfReader::read(rtf, document));
        const QTextBlock title = blockWith(document, QStringLiteral("Centrado"));
        QVERIFY(title.isValid());
        QCOMPARE(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        const QTextCharFormat titleFormat = formatOf(title, QStringLiteral("Centrado"));
        QVERIFY(titleFormat.fontWeight() >= QFont::Bold);
        QVERIFY(titleFormat.fontItalic());
        // 12 points is the size of font 1, so the item's font index picked the right font.
        QCOMPARE(titleFormat.fontPointSize(), 12.0);
        QCOMPARE(titleFormat.foreground().color(), QColor(Qt::red));
        const QTextBlock right = blockWith(document, QStringLiteral("À direita"));
        QCOMPARE(right.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        const QTextCharFormat rightFormat = formatOf(right, QStringLiteral("direita"));
        QCOMPARE(rightFormat.foreground().color(), QColor(Qt::blue));
        QVERIFY(rightFormat.fontWeight() < QFont::Bold);
        // The name and its value share one paragraph, separated by a tab.
        QCOMPARE(blockWith(document, QStringLiteral("Nome")).text(), QStringLiteral("Nome\t33,0"));

        // The value's right edge, 550 pixels, is a right tab stop 512 pixels from the left margin.
        const qsizetype row = rtf.indexOf("Nome");
        // The slice runs from the last \pard before the row's text up to that text, so only that
        // paragraph's tab stops are searched.
        const QByteArray paragraph =
            rtf.mid(rtf.lastIndexOf("\\pard", row), row - rtf.lastIndexOf("\\pard", row));
        // With 1440 twips an inch and 96 pixels an inch, a pixel is 15 twips, so 512 pixels give
        // 7680, and \tqr makes that stop a right-aligned one.
        QVERIFY2(paragraph.contains("\\tqr\\tx7680"), paragraph.constData());

        // The groups are picw, pich, picwgoal, pichgoal and the hex data, which may be broken by
        // blanks and line breaks.
        const QRegularExpression pict(
            QStringLiteral("\\{\\\\pict\\\\pngblip\\\\picw(\\d+)\\\\pich(\\d+)\\\\picwgoal(\\d+)\\\\pichgoal("
                           "\\d+)\\s*([0-9a-f\\s]+)\\}"));
        const QRegularExpressionMatch picture = pict.match(QString::fromLatin1(rtf));
        QVERIFY2(picture.hasMatch(), rtf.right(400).constData());
        // The goal sizes are the 80 by 40 pixel box in twips, while the data stays the 40 by 20
        // picture.
        QCOMPARE(picture.captured(3).toInt(), 80 * 15);
        QCOMPARE(picture.captured(4).toInt(), 40 * 15);
        QImage image;
        // simplified and remove drop the blanks and line breaks inside the hex run before it is
        // decoded.
        QVERIFY(image.loadFromData(
            QByteArray::fromHex(picture.captured(5).simplified().remove(QLatin1Char(' ')).toLatin1())));
        QCOMPARE(image.size(), QSize(40, 20));
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::red));
    }

    // Every format holds what the preview draws: a block of rich text (the page header is one) among it,
    // each as well as the format allows.
    void everyFormatHoldsTheRichText_data() {
        QTest::addColumn<QString>("suffix");
        // The prepared-report file has no row here; the tests that load it check what it holds.
        for (const char* suffix : {"pdf", "html", "xlsx", "rtf", "txt"})
            QTest::newRow(suffix) << QString::fromLatin1(suffix);
    }
    void everyFormatHoldsTheRichText() {
        QFETCH(QString, suffix);
        const PreparedReport report = pictureReport();
        const QString file = dir_.filePath(QStringLiteral("rico.") + suffix);
        ReportExport::write({&report}, file);
        QString text;
        if (suffix == QStringLiteral("pdf")) {
            text = pdfText(file);
        } else if (suffix == QStringLiteral("xlsx")) {
            // Only the cells' texts are joined; QHash gives them in no set order, which the
            // contains checks below do not need.
            for (const auto& [type, value] : sheetCells(file))
                text += value + QLatin1Char('\n');
        } else if (suffix == QStringLiteral("rtf")) {
            QTextDocument document;
            QVERIFY(RtfReader::read(contents(file), document));
            text = document.toPlainText();
        } else if (suffix == QStringLiteral("html")) {
            QTextDocument document;
            // QTextDocument reads the page's HTML, and toPlainText gives its text without tags.
            document.setHtml(QString::fromUtf8(contents(file)));
            text = document.toPlainText();
        } else {
            text = QString::fromUtf8(contents(file));
        }
        // "Negrito e mais" crosses from the bold run into plain text, so the run must stay joined
        // to what follows it.
        QVERIFY2(text.contains(QStringLiteral("Negrito e mais")), qPrintable(text.left(2000)));
        QVERIFY2(text.contains(QStringLiteral("Preço")), qPrintable(text.left(2000)));
    }

    // The rich-text file declares the paper of the pages: a landscape report's is landscape.
    void rtfDeclaresThePapersOrientation() {
        PreparedReport report = pictureReport();
        // Swapping width and height makes the page landscape A4.
        report.pages.front().size = QSizeF(1123, 794);
        const QByteArray rtf = RtfExport::rtf({&report});
        QVERIFY2(rtf.contains("\\landscape"), rtf.left(300).constData());
        // 1123 and 794 pixels at 15 twips each are 16845 and 11910 twips.
        QVERIFY2(rtf.contains("\\paperw16845\\paperh11910"), rtf.left(300).constData());
        const PreparedReport retrato = pictureReport();
        const QByteArray emPe = RtfExport::rtf({&retrato});
        QVERIFY(!emPe.contains("\\landscape"));
        QVERIFY2(emPe.contains("\\paperw11910\\paperh16845"), emPe.left(300).constData());
    }

    void xlsxStoresNumbersAsNumbers() {
        const QString file = dir_.filePath(QStringLiteral("lista.xlsx"));
        ReportExport::write({&prepared_}, file);
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"),
                    {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
        QVERIFY(unzip.waitForFinished(30000));
        QXmlStreamReader reader(unzip.readAllStandardOutput());
        // The value column: every row's value as a number cell, adding up to 1.25 * (1 + ... + 120).
        double sum = 0;
        int numbers = 0;
        int rows = 0;
        QString type;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("row"))
                ++rows;
            else if (reader.name() == QLatin1String("c"))
                type = reader.attributes().value(QStringLiteral("t")).toString();
            else if (reader.name() == QLatin1String("v") && type.isEmpty()) {
                sum += reader.readElementText().toDouble();
                ++numbers;
            }
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(numbers, 120);
        // 1.25 * 120 * 121 / 2 is 9075; every value is a multiple of 0.25, so the doubles add up
        // exactly and an exact comparison holds.
        QCOMPARE(sum, 1.25 * 120 * 121 / 2);
        // The title, 120 lines and a page number for each page.
        QCOMPARE(rows, 1 + 120 + int(prepared_.pages.size()));
    }

    // Each cell keeps the look of its text: a value its decimals, a title its bold, italic and colour; the
    // picture goes into the spreadsheet as it printed.
    void xlsxCarriesTheLooksOfThePage() {
        const PreparedReport report = styledReport();
        const QString file = dir_.filePath(QStringLiteral("aparencia.xlsx"));
        ReportExport::write({&report}, file);
        const QHash<QString, CellLook> looks = cellLooks(file);
        // The key is the stored value 33, not the printed 33,0, since the cell holds the number
        // and its format shows the decimal.
        QVERIFY2(looks.contains(QStringLiteral("33")), qPrintable(QStringList(looks.keys()).join(u'|')));
        QCOMPARE(looks.value(QStringLiteral("33")).numberFormat, QStringLiteral("0.0"));
        const CellLook title = looks.value(QStringLiteral("Centrado"));
        QVERIFY(title.bold);
        QVERIFY(title.italic);
        // Spreadsheet colours are written alpha first, so FF and then the red, green and blue
        // bytes.
        QCOMPARE(title.color, QStringLiteral("FFFF0000"));
        QCOMPARE(looks.value(QStringLiteral("À direita")).color, QStringLiteral("FF0000FF"));
        QVERIFY(!looks.value(QStringLiteral("Nome")).bold);
        QImage picture;
        // The picture is stored under xl/media at its own 40 by 20 pixels.
        QVERIFY(picture.loadFromData(unzipped(file, QStringLiteral("xl/media/image1.png"))));
        QCOMPARE(picture.size(), QSize(40, 20));
        QCOMPARE(picture.pixelColor(5, 5), QColor(Qt::red));
    }

    void numberFormatsShowTheNumberAsPrinted_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("one decimal") << "33,0" << QByteArray("0.0");
        QTest::newRow("two decimals") << "1,25" << QByteArray("0.00");
        // In the printed text a dot groups thousands and a comma marks decimals, while the format
        // code uses the spreadsheet's own comma for groups and dot for decimals.
        QTest::newRow("thousands") << "1.234.567,89" << QByteArray("#,##0.00");
        QTest::newRow("whole thousands") << "1.234" << QByteArray("#,##0");
        QTest::newRow("whole") << "-3" << QByteArray("0");
    }
    void numberFormatsShowTheNumberAsPrinted() {
        QFETCH(QString, text);
        QFETCH(QByteArray, format);
        QVERIFY(XlsxExport::number(text).has_value());
        // The format comes from the printed text alone: how many decimals it showed and whether it
        // grouped thousands.
        QCOMPARE(XlsxExport::numberFormat(text), format);
    }

    void numbersAreTold_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal") << "1,25" << true << 1.25;
        QTest::newRow("thousands") << "1.234.567,89" << true << 1234567.89;
        QTest::newRow("negative") << "-3" << true << -3.0;
        QTest::newRow("zero") << "0,00" << true << 0.0;
        // A leading zero marks a code, not an amount, so it stays text.
        QTest::newRow("code with zeros") << "0012" << false << 0.0;
        QTest::newRow("money") << "R$ 5,00" << false << 0.0;
        QTest::newRow("date") << "13/12/2026" << false << 0.0;
        // Every group after a dot must have three digits.
        QTest::newRow("bad groups") << "1.23,4" << false << 0.0;
        // Digits with no grouping at all still make a number.
        QTest::newRow("plain thousands") << "1234567" << true << 1234567.0;
        QTest::newRow("blanks around") << " 7,5 " << true << 7.5;
        QTest::newRow("percent") << "12,5%" << false << 0.0;
        QTest::newRow("dot at the end") << "1." << false << 0.0;
        QTest::newRow("comma at the end") << "1," << false << 0.0;
        QTest::newRow("minus alone") << "-" << false << 0.0;
        // A group may not follow a whole part of only 0.
        QTest::newRow("zero before a group") << "0.123" << false << 0.0;
        // Fifteen significant digits are the most a spreadsheet keeps, so the rows of sixteen or
        // more, in the whole part or the decimals, must stay text.
        QTest::newRow("fifteen digits") << "123456789012345" << true << 123456789012345.0;
        QTest::newRow("fifteen digits with decimals") << "1.234.567.890,12345" << true << 1234567890.12345;
        QTest::newRow("sixteen digits") << "1234567890123456" << false << 0.0;
        QTest::newRow("twenty digits") << "78912345678901230004" << false << 0.0;
        QTest::newRow("sixteen decimals") << "0,1234567890123456" << false << 0.0;
        // Zeros right after the comma are not significant, so 1e-18 has one digit and is a number.
        QTest::newRow("small with zeros") << "0,000000000000000001" << true << 1e-18;
        // A round number's trailing zeros are kept by the spreadsheet, so 1e12 is a number.
        QTest::newRow("round with zeros") << "1.000.000.000.000" << true << 1e12;
    }

    void numbersAreTold() {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const std::optional<double> number = XlsxExport::number(text);
        QCOMPARE(number.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(*number, value);
    }

    void datesAreTold_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isDate");
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("format");
        // Values count days in the spreadsheet's 1900 system, 46027 for 5 January 2026, and the
        // time of day is the fraction after it, so 12:00 adds 0.5.
        QTest::newRow("date") << "05/01/2026" << true << 46027.0 << QByteArray("dd/mm/yyyy");
        // 1 March 1900 is 61: it is day 60 of 1900, and the 1900 system counts a 29 February 1900
        // that never was.
        QTest::newRow("first of march 1900") << "01/03/1900" << true << 61.0 << QByteArray("dd/mm/yyyy");
        QTest::newRow("date and time")
            << "05/01/2026 12:00" << true << 46027.5 << QByteArray("dd/mm/yyyy hh:mm");
        // 18:00 is three quarters of a day, 0.75, with no days before it.
        QTest::newRow("time") << "18:00:00" << true << 0.75 << QByteArray("hh:mm:ss");
        QTest::newRow("no such day") << "31/02/2026" << false << 0.0 << QByteArray();
        QTest::newRow("no such hour") << "25:00" << false << 0.0 << QByteArray();
        // A date and a time must be apart by a blank.
        QTest::newRow("glued to the time") << "05/01/202612:00" << false << 0.0 << QByteArray();
        // The 1900 system's first day, 1 January 1900, is still refused as a date.
        QTest::newRow("before the calendar") << "01/01/1900" << false << 0.0 << QByteArray();
        QTest::newRow("words") << "segunda-feira, 5 de janeiro de 2026" << false << 0.0 << QByteArray();
        QTest::newRow("month and year") << "01/2026" << false << 0.0 << QByteArray();
    }
    void datesAreTold() {
        QFETCH(QString, text);
        QFETCH(bool, isDate);
        QFETCH(double, value);
        QFETCH(QByteArray, format);
        const std::optional<XlsxExport::Date> date = XlsxExport::date(text);
        QCOMPARE(date.has_value(), isDate);
        if (isDate) {
            QCOMPARE(date->value, value);
            QCOMPARE(date->format, format);
        }
    }

    // A value keeps the type it printed as: digits from a text field stay text whatever their length,
    // numbers and dates from their fields are numbers, and a number with more digits than the
    // spreadsheet keeps stays as its text.
    void xlsxKeepsEachValueAsItPrinted_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("cell");
        using Kind = ReportDataset::FieldKind;
        QTest::newRow("code of 20 digits")
            << int(Kind::Text) << QVariant(QStringLiteral("78912345678901230004")) << QString() << "s"
            << "78912345678901230004";
        QTest::newRow("code of 13 digits")
            << int(Kind::Text) << QVariant(QStringLiteral("7891234567895")) << QString() << "s"
            << "7891234567895";
        QTest::newRow("amount in a text")
            << int(Kind::Text) << QVariant(QStringLiteral("1.234,50")) << QString() << "s"
            << "1.234,50";
        // A Decimal field is given 2 decimals in the dataset below; the number cell holds 1234.5
        // as a plain number, and the mask is left to its format.
        QTest::newRow("decimal") << int(Kind::Decimal) << QVariant(1234.5) << ",0.00"
                                 << "n"
                                 << "1234.5";
        QTest::newRow("integer") << int(Kind::Integer) << QVariant(qlonglong(42)) << QString() << "n"
                                 << "42";
        // 17 digits are more than the 15 a spreadsheet keeps, so the integer stays as its text.
        QTest::newRow("integer of 17 digits")
            << int(Kind::Integer) << QVariant(qlonglong(12345678901234567)) << QString() << "s"
            << "12345678901234567";
        // 5 January 2026 is day 46027, stored as a number with no fraction.
        QTest::newRow("date") << int(Kind::Date) << QVariant(QDate(2026, 1, 5)) << QString() << "n"
                              << "46027";
        // dddddd prints the date in words, which is no date the spreadsheet reads, so the cell
        // holds the printed text.
        QTest::newRow("date in words") << int(Kind::Date) << QVariant(QDate(2026, 1, 5)) << "dddddd"
                                       << "s" << QString();
        QTest::newRow("leading zeros in a text")
            << int(Kind::Text) << QVariant(QStringLiteral("00123")) << QString() << "s"
            << "00123";
        QTest::newRow("minus zero in a text")
            << int(Kind::Text) << QVariant(QStringLiteral("-0")) << QString() << "s"
            << "-0";
        QTest::newRow("exponent in a text")
            << int(Kind::Text) << QVariant(QStringLiteral("1e5")) << QString() << "s"
            << "1e5";
        QTest::newRow("date in a text")
            << int(Kind::Text) << QVariant(QStringLiteral("05/01/2026")) << QString() << "s"
            << "05/01/2026";
        QTest::newRow("negative amount") << int(Kind::Decimal) << QVariant(-1234.56) << ",0.00"
                                         << "n"
                                         << "-1234.56";
        QTest::newRow("fifteen digits with decimals")
            << int(Kind::Decimal) << QVariant(1234567890123.45) << ",0.00"
            << "n"
            << "1234567890123.45";
        // A mask prints no more digits than a number with decimals keeps.
        QTest::newRow("sixteen digits with decimals")
            << int(Kind::Float) << QVariant(1234567890123.456) << ",0.000"
            << "n"
            << "1234567890123.46";
        // An empty type matches only when A1 is absent, the default pair, so the test then also
        // requires DisplayMask::format to print nothing for this value.
        QTest::newRow("not a number") << int(Kind::Decimal) << QVariant(std::nan("")) << ",0.00"
                                      << "" << QString();
        // A currency or percentage mask prints text that is kept as text, whatever number lies
        // under it.
        QTest::newRow("currency") << int(Kind::Decimal) << QVariant(1234.56) << "\"R$ \",0.00"
                                  << "s" << QString();
        QTest::newRow("percentage") << int(Kind::Decimal) << QVariant(12.5) << "0.00%"
                                    << "s" << QString();
        // A date before 1900 has no day in the 1900 system and stays as its text.
        QTest::newRow("date before 1900")
            << int(Kind::Date) << QVariant(QDate(1899, 12, 1)) << QString() << "s"
            << "01/12/1899";
        QTest::newRow("date after 9999")
            << int(Kind::Date) << QVariant(QDate(10000, 1, 1)) << QString() << "s" << QString();
        // 30 seconds are 30 / 86400 of a day over 46027.75, written with 16 significant digits.
        QTest::newRow("date and time with seconds")
            << int(Kind::DateTime) << QVariant(QDateTime(QDate(2026, 1, 5), QTime(18, 0, 30)))
            << "dd/mm/yyyy hh:nn:ss"
            << "n" << QString::number(46027.75 + 30 / 86400.0, 'g', 16);
        // Read day first, 01/05/2026 would be 1 May, so a month-first print stays text.
        QTest::newRow("month before day") << int(Kind::Date) << QVariant(QDate(2026, 1, 5)) << "mm/dd/yyyy"
                                          << "s"
                                          << "01/05/2026";
        // Read as a time, 14:30 would be hours and minutes, so a print of minutes and seconds
        // stays text.
        QTest::newRow("minutes and seconds")
            << int(Kind::DateTime) << QVariant(QDateTime(QDate(2026, 1, 5), QTime(18, 14, 30))) << "nn:ss"
            << "s"
            << "14:30";
    }
    void xlsxKeepsEachValueAsItPrinted() {
        QFETCH(int, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, mask);
        QFETCH(QString, type);
        QFETCH(QString, cell);
        using namespace ReportFixture;
        auto node = report(794, 1123);
        ReportNode& detail = band(*node, BandType::Detail, 20);
        ReportNode& text = control(detail, ObjectKind::DataText, QStringLiteral("CAMPO"), 0, 0, 300, 17);
        text.displayMask = mask;
        // The third value is the field's decimals: 2 for a Decimal field and -1 for the others.
        ReportDataset data({{QStringLiteral("CAMPO"), ReportDataset::FieldKind(kind),
                             kind == int(ReportDataset::FieldKind::Decimal) ? 2 : -1}});
        data.addRow({value});
        ReportLayout layout(*node);
        layout.setDataset(*node, &data);
        const PreparedReport prepared = layout.prepare();
        const QString file = dir_.filePath(QStringLiteral("valor.xlsx"));
        ReportExport::write({&prepared}, file);
        const auto cells = sheetCells(file);
        // An empty cell stands for the text as printed.
        const QString expected = cell.isEmpty() ? DisplayMask::format(mask, value) : cell;
        // The detail's one row lands in A1, with no title or header before it.
        QCOMPARE(cells.value(QStringLiteral("A1")), (std::pair{type, expected}));
    }

    // A header stands in the column of the values under it, whatever the alignment of each; texts of one
    // line never share a column.
    void xlsxPutsHeadersOverTheirValues() {
        PreparedPage page;
        const auto text = [&](double left, double top, double width, const QString& shown,
                              Qt::Alignment alignment = Qt::AlignLeft) {
            page.items.emplace_back(TextItem{QRectF(left, top, width, 17), shown, 0, Qt::black, alignment, 0,
                                             false, ValueKind::Number});
        };
        // The centred title spans the columns below it and lands alone in A1.
        text(38, 0, 718, QStringLiteral("Título"), Qt::AlignHCenter);
        text(38, 30, 200, QStringLiteral("Nome"));
        // The left-aligned header at 400 and the right-aligned values under it share column B, as
        // the right-aligned header and values at 560 share column C.
        text(400, 30, 150, QStringLiteral("Estoque mín."));
        text(560, 30, 100, QStringLiteral("Valor"), Qt::AlignRight);
        for (int row = 1; row <= 3; ++row) {
            text(38, 30 + row * 20, 200, QStringLiteral("n%1").arg(row));
            text(400, 30 + row * 20, 150, QString::number(row * 12), Qt::AlignRight);
            text(560, 30 + row * 20, 100, QStringLiteral("%1,5").arg(row), Qt::AlignRight);
        }
        const auto cells = sheetOf(page, QStringLiteral("colunas.xlsx"));
        QCOMPARE(cells.value(QStringLiteral("A1")).second, QStringLiteral("Título"));
        QCOMPARE(cells.value(QStringLiteral("B2")).second, QStringLiteral("Estoque mín."));
        QCOMPARE(cells.value(QStringLiteral("C2")).second, QStringLiteral("Valor"));
        for (int row = 1; row <= 3; ++row) {
            const QString at = QString::number(row + 2);
            QCOMPARE(cells.value(QStringLiteral("A") + at).second, QStringLiteral("n%1").arg(row));
            QCOMPARE(cells.value(QStringLiteral("B") + at),
                     (std::pair{QStringLiteral("n"), QString::number(row * 12)}));
            QCOMPARE(cells.value(QStringLiteral("C") + at),
                     (std::pair{QStringLiteral("n"), QString::number(row + 0.5)}));
        }
    }

    // In a detail of two lines, a field of the second line without a header of its own has a column of its
    // own, even where its box runs under a column of the first line.
    void xlsxGivesASecondLineFieldItsOwnColumn() {
        PreparedPage page;
        const auto text = [&](double left, double top, double width, const QString& shown) {
            page.items.emplace_back(TextItem{QRectF(left, top, width, 17), shown, 0, Qt::black, Qt::AlignLeft,
                                             0, false, ValueKind::Text});
        };
        // Each detail is 40 pixels high. The name and description are at row * 40 - 20, and the
        // observation is 20 pixels lower, from 300, under part of the description's column from
        // 250 to 450.
        text(38, 0, 200, QStringLiteral("Nome"));
        text(250, 0, 200, QStringLiteral("Descrição"));
        for (int row = 1; row <= 3; ++row) {
            text(38, row * 40 - 20, 200, QStringLiteral("n%1").arg(row));
            text(250, row * 40 - 20, 200, QStringLiteral("d%1").arg(row));
            text(300, row * 40, 300, QStringLiteral("obs%1").arg(row));
        }
        const auto cells = sheetOf(page, QStringLiteral("duaslinhas.xlsx"));
        QCOMPARE(cells.value(QStringLiteral("A1")).second, QStringLiteral("Nome"));
        QCOMPARE(cells.value(QStringLiteral("B1")).second, QStringLiteral("Descrição"));
        // No header stands over the observations, so row 1 has only two cells.
        QVERIFY(!cells.contains(QStringLiteral("C1")));
        for (int row = 1; row <= 3; ++row) {
            // Each detail takes two sheet rows after the header: its first line in row 2, 4 or 6,
            // and the observation in column C of the next one.
            QCOMPARE(cells.value(QStringLiteral("B%1").arg(row * 2)).second, QStringLiteral("d%1").arg(row));
            QCOMPARE(cells.value(QStringLiteral("C%1").arg(row * 2 + 1)).second,
                     QStringLiteral("obs%1").arg(row));
        }
    }

    // A header of two lines aligned to the right stands in the column of its values aligned to the left,
    // also with a page that has the header and no detail.
    void xlsxPutsATwoLineHeaderOverItsValues_data() {
        QTest::addColumn<int>("details");
        QTest::newRow("com detalhe") << 3;
        QTest::newRow("sem detalhe") << 0;
    }

    void xlsxPutsATwoLineHeaderOverItsValues() {
        QFETCH(int, details);
        PreparedReport report;
        report.fonts << QFont(QStringLiteral("Arial"), 10);
        // Two pages: the first always has three detail rows, the second has details rows, and 0
        // gives a page with the header alone.
        for (const int rows : {3, details}) {
            PreparedPage page;
            page.size = QSizeF(794, 1123);
            const auto text = [&](double left, double top, double width, const QString& shown,
                                  Qt::Alignment alignment = Qt::AlignLeft) {
                page.items.emplace_back(TextItem{QRectF(left, top, width, 17), shown, 0, Qt::black, alignment,
                                                 0, false, ValueKind::Text});
            };
            text(38, 0, 200, QStringLiteral("Nome"));
            text(400, 0, 150, QStringLiteral("Estoque"), Qt::AlignRight);
            // The header's second line, 17 pixels down, gets a row of its own in the sheet.
            text(400, 17, 150, QStringLiteral("mín."), Qt::AlignRight);
            for (int row = 1; row <= rows; ++row) {
                text(38, 20 + row * 20, 200, QStringLiteral("n%1").arg(row));
                // The values start at 420, inside the header's 400 to 550, and are left-aligned
                // while the header is right-aligned.
                text(420, 20 + row * 20, 100, QStringLiteral("e%1").arg(row));
            }
            report.pages.push_back(page);
        }
        const QString file = dir_.filePath(QStringLiteral("cabecalho.xlsx"));
        ReportExport::write({&report}, file);
        const auto cells = sheetCells(file);
        QCOMPARE(cells.value(QStringLiteral("B1")).second, QStringLiteral("Estoque"));
        QCOMPARE(cells.value(QStringLiteral("B2")).second, QStringLiteral("mín."));
        for (int row = 1; row <= 3; ++row)
            QCOMPARE(cells.value(QStringLiteral("B%1").arg(row + 2)).second, QStringLiteral("e%1").arg(row));
        // Rows 1 and 2 hold the first page's header and rows 3 to 5 its values, so the second
        // page's header follows in rows 6 and 7.
        QCOMPARE(cells.value(QStringLiteral("B6")).second, QStringLiteral("Estoque"));
        QCOMPARE(cells.value(QStringLiteral("B7")).second, QStringLiteral("mín."));
        // Three header cells a page over two pages, and two cells, a name and a value, for each
        // detail row of both pages.
        QCOMPARE(cells.size(), 3 * 2 + 2 * (3 + details));
    }

    // A text longer than a cell holds keeps as much as the cell holds, in plain text and in rich text.
    void xlsxKeepsWhatACellHoldsOfALongText_data() {
        QTest::addColumn<bool>("rich");
        QTest::newRow("texto") << false;
        QTest::newRow("rico") << true;
    }

    void xlsxKeepsWhatACellHoldsOfALongText() {
        QFETCH(bool, rich);
        // B and 40000 x's, longer than the 32767 characters a spreadsheet cell holds.
        const QString long_ = QStringLiteral("B") + QString(40000, QLatin1Char('x'));
        PreparedPage page;
        if (rich)
            page.items.emplace_back(RichTextItem{QRectF(38, 0, 700, 100),
                                                 QStringLiteral("<p style=\"white-space:pre\"><b>B</b>") +
                                                     long_.mid(1) + QStringLiteral("</p>"),
                                                 0});
        else
            page.items.emplace_back(TextItem{QRectF(38, 0, 700, 17), long_, 0, Qt::black, Qt::AlignLeft, 0,
                                             false, ValueKind::Text});
        const auto cells = sheetOf(page, QStringLiteral("longo.xlsx"));
        // Either way the cell keeps the first 32767 characters, whether written as one text or as
        // runs.
        QCOMPARE(cells.value(QStringLiteral("A1")).second, long_.left(32767));
    }

    // A run of rich text keeps its size in the spreadsheet, in points, as large as a cell's font can be.
    void xlsxKeepsTheSizeOfARun_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("points");
        QTest::newRow("pontos") << QStringLiteral("14pt") << QStringLiteral("14");
        // 409 points is the largest size a spreadsheet cell's font takes, so 1000pt is cut down to
        // it.
        QTest::newRow("enorme") << QStringLiteral("1000pt") << QStringLiteral("409");
    }

    void xlsxKeepsTheSizeOfARun() {
        QFETCH(QString, size);
        QFETCH(QString, points);
        PreparedPage page;
        page.items.emplace_back(
            RichTextItem{QRectF(38, 0, 5000, 2000),
                         QStringLiteral("<p>a <span style=\"font-size:%1\">b</span></p>").arg(size), 0});
        sheetOf(page, QStringLiteral("tamanho.xlsx"));
        // A run's looks stand in the sheet, beside its text.
        const QByteArray sheet = unzipped(dir_.filePath(QStringLiteral("tamanho.xlsx")),
                                          QStringLiteral("xl/worksheets/sheet1.xml"));
        // A run's properties are written as its size, then the theme colour, then the font name,
        // so the check matches those bytes as they stand.
        QVERIFY2(sheet.contains("<sz val=\"" + points.toLatin1() + "\"/><color theme=\"1\"/><rFont"),
                 sheet.constData());
    }

    // Texts that print side by side stay apart by a blank, however close their boxes.
    void textKeepsNeighboursApart_data() {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("fromTheRight");
        QTest::addColumn<QString>("line");
        QTest::newRow("both to the left") << int(Qt::AlignLeft) << false << "05/01/2026 78912345678901230004";
        QTest::newRow("code to the right")
            << int(Qt::AlignRight) << false << "05/01/2026 78912345678901230004";
        // The page may hold a line's texts in any order.
        QTest::newRow("given from the right")
            << int(Qt::AlignLeft) << true << "05/01/2026 78912345678901230004";
    }
    void textKeepsNeighboursApart() {
        QFETCH(int, alignment);
        QFETCH(bool, fromTheRight);
        QFETCH(QString, line);
        PreparedReport report;
        report.fonts << QFont(QStringLiteral("Arial"), 10);
        PreparedPage page;
        page.size = QSizeF(794, 1123);
        // Boxes narrower than their texts on the character grid, one right after the other.
        page.items.emplace_back(TextItem{QRectF(0, 0, 70, 17), QStringLiteral("05/01/2026"), 0});
        // At 9.6 pixels a column, 70 pixels hold 7 columns and the date needs 10, while the
        // 20-digit code gets about 15 columns from its 150 pixels.
        page.items.emplace_back(TextItem{QRectF(70, 0, 150, 17), QStringLiteral("78912345678901230004"), 0,
                                         Qt::black, Qt::Alignment(alignment)});
        page.items.emplace_back(TextItem{QRectF(220, 0, 50, 17), QStringLiteral("Fim"), 0});
        // With the items reversed, the line must still be built from the boxes' positions, not
        // from the order of the items.
        if (fromTheRight)
            std::reverse(page.items.begin(), page.items.end());
        report.pages.push_back(page);
        // value(0) gives an empty string when the page has no lines, which fails the comparison.
        QCOMPARE(TextExport::pageLines(report, 0).value(0), line + QStringLiteral(" Fim"));
    }

    void preparedFileOpensAgainAsItWas() {
        const QString file = dir_.filePath(QStringLiteral("lista.rpt"));
        // Two reports written to one file load back as one report holding all their pages in
        // order.
        ReportExport::write({&prepared_, &prepared_}, file);
        const PreparedReport loaded = PreparedReportFile::read(file);
        QCOMPARE(loaded.pages.size(), 2 * prepared_.pages.size());
        const QString original = dir_.filePath(QStringLiteral("original.pdf"));
        const QString again = dir_.filePath(QStringLiteral("denovo.pdf"));
        ReportExport::write({&prepared_, &prepared_}, original);
        ReportExport::write({&loaded}, again);
        // The loaded report must give the same PDF text and the same plain text as the two reports
        // it was saved from.
        QCOMPARE(pdfText(again), pdfText(original));
        QCOMPARE(TextExport::text({&loaded}), TextExport::text({&prepared_, &prepared_}));
    }

    // A saved report keeps what each text printed as, so that its spreadsheet holds the same values.
    void preparedFileKeepsWhatEachValueIs() {
        const PreparedReport report = styledReport();
        // save and load work on bytes in memory, with no file in between.
        const PreparedReport loaded = PreparedReportFile::load(PreparedReportFile::save({&report}));
        QList<ValueKind> kinds;
        QList<ValueKind> loadedKinds;
        for (const PageItem& item : report.pages.front().items) {
            if (const auto* text = std::get_if<TextItem>(&item))
                kinds << text->kind;
        }
        for (const PageItem& item : loaded.pages.front().items) {
            if (const auto* text = std::get_if<TextItem>(&item))
                loadedKinds << text->kind;
        }
        // styledReport has at least one Number item, so a loss of kinds on loading would show in
        // the comparison.
        QVERIFY(kinds.contains(ValueKind::Number));
        QCOMPARE(loadedKinds, kinds);
    }

    // A saved report of the first version keeps the numbers its spreadsheet had; a kind this program does
    // not know is read as text.
    void preparedFileKindIsRead_data() {
        QTest::addColumn<quint16>("version");
        QTest::addColumn<quint8>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        // Version 1 rows write no kind byte, so stored goes unused and the kind comes from the
        // text: a grouped amount is a number, and digits with a leading zero or words are text.
        QTest::newRow("first version, amount")
            << quint16(1) << quint8(0) << "1.234,50" << int(ValueKind::Number);
        QTest::newRow("first version, code") << quint16(1) << quint8(0) << "00123" << int(ValueKind::Text);
        QTest::newRow("first version, words") << quint16(1) << quint8(0) << "Nome" << int(ValueKind::Text);
        QTest::newRow("date") << quint16(2) << quint8(2) << "05/01/2026" << int(ValueKind::Date);
        QTest::newRow("digits as text") << quint16(2) << quint8(0) << "1234" << int(ValueKind::Text);
        // Stored values of 3 and 200 are both read as Text.
        QTest::newRow("unknown kind") << quint16(2) << quint8(200) << "05/01/2026" << int(ValueKind::Text);
        QTest::newRow("next kind") << quint16(2) << quint8(3) << "1234" << int(ValueKind::Text);
    }
    void preparedFileKindIsRead() {
        QFETCH(quint16, version);
        QFETCH(quint8, stored);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Qt_6_0 is the stream format the bytes are built in here.
        out.setVersion(QDataStream::Qt_6_0);
        // The file's tag and the version come first, then the font list, a string list and counts
        // of 1 around the page size, for one page with one item.
        out << quint32(0x52505254) << version << QList<QFont>{QFont(QStringLiteral("Arial"), 10)}
            << QStringList() << quint32(1) << QSizeF(794, 1123) << quint32(1);
        // The item: type byte 0, read back as a TextItem, then its rectangle, text, font 0,
        // colour, alignment, 0.0 and false.
        out << quint8(0) << QRectF(38, 38, 200, 17) << text << qint32(0) << QColor(Qt::black)
            << qint32(Qt::AlignLeft) << 0.0 << false;
        // Only version 2 writes the kind byte after the item's fields.
        if (version >= 2)
            out << stored;
        const PreparedReport loaded = PreparedReportFile::load(bytes);
        // std::get throws if the item did not load as a TextItem, which fails the test.
        QCOMPARE(int(std::get<TextItem>(loaded.pages.at(0).items.at(0)).kind), kind);
    }

    void damagedPreparedFileIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Bytes of another kind of file fail at the leading tag.
        QTest::newRow("other file") << QByteArray("%PDF-1.4 something");
        // The first 300 bytes of a real file end partway through its data.
        QTest::newRow("cut short") << PreparedReportFile::save({&prepared_}).left(300);
        QTest::newRow("empty") << QByteArray();
        // A text that names a font the file does not hold.
        PreparedReport unknownFont = pictureReport();
        std::get<TextItem>(unknownFont.pages[0].items[0]).font = 5;
        QTest::newRow("unknown font") << PreparedReportFile::save({&unknownFont});
        // A count of fonts far beyond the file's size.
        QByteArray huge = PreparedReportFile::save({&prepared_}).left(6);
        QDataStream out(&huge, QIODevice::Append);
        out << quint32(0xfffffff0);
        QTest::newRow("huge count") << huge;
    }

    void damagedPreparedFileIsRefused() {
        QFETCH(QByteArray, bytes);
        // Every damaged input must throw AppError rather than return a report.
        QVERIFY_THROWS_EXCEPTION(AppError, PreparedReportFile::load(bytes));
    }

    void unwritableTargetLeavesNothing_data() { addSuffixes(); }

    void unwritableTargetLeavesNothing() {
        QFETCH(QString, suffix);
        // A folder that is not there, and a name that is a folder.
        const QString missing = dir_.filePath(QStringLiteral("nao/existe.") + suffix);
        QVERIFY_THROWS_EXCEPTION(AppError, ReportExport::write({&prepared_}, missing));
        // The failed write creates no folder on the way to the target.
        QVERIFY(!QFileInfo::exists(dir_.filePath(QStringLiteral("nao"))));

        const QString folder = dir_.filePath(QStringLiteral("pasta.") + suffix);
        QVERIFY(QDir().mkpath(folder));
        const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
        try {
            ReportExport::write({&prepared_}, folder);
            QFAIL("a folder was taken for a file");
        } catch (const AppError& error) {
            // The error names the target path.
            QVERIFY(error.message().contains(folder));
        }
        // No temporary file and no target are left beside the other files.
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), before);
        QVERIFY(QDir(folder).isEmpty());
    }

    void savedFilesGetTheRightsOfANewFile_data() { addSuffixes(); }

    void savedFilesGetTheRightsOfANewFile() {
        // The spreadsheet goes through a temporary file too: the saved file must not keep its owner-only
        // rights.
        QFETCH(QString, suffix);
        // A file just created with QFile shows the rights any new file gets in this folder under
        // the process's settings.
        QFile plain(dir_.filePath(QStringLiteral("novo.") + suffix + QStringLiteral(".ref")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString file = dir_.filePath(QStringLiteral("direitos.") + suffix);
        ReportExport::write({&prepared_}, file);
        QCOMPARE(QFileInfo(file).permissions(), plain.permissions());
    }

    void unknownTypeIsRefused() {
        const QString file = dir_.filePath(QStringLiteral("lista.doc"));
        // The .doc suffix matches no format, so the write throws and no file is created.
        QVERIFY_THROWS_EXCEPTION(AppError, ReportExport::write({&prepared_}, file));
        QVERIFY(!QFileInfo::exists(file));
    }

private:
    // The cells of a spreadsheet saved from a report of one A4 page, in Arial 10, holding these items.
    QHash<QString, std::pair<QString, QString>> sheetOf(PreparedPage page, const QString& name) const {
        // The page is taken by value, so it can be given its size and moved into the report
        // without touching the caller's copy.
        PreparedReport report;
        report.fonts << QFont(QStringLiteral("Arial"), 10);
        page.size = QSizeF(794, 1123);
        report.pages.push_back(std::move(page));
        const QString file = dir_.filePath(name);
        ReportExport::write({&report}, file);
        return sheetCells(file);
    }

    // QTemporaryDir removes the folder and its files when the test object is destroyed, after the
    // last test.
    QTemporaryDir dir_;
    // Filled once in initTestCase and read by most tests.
    PreparedReport prepared_;
};

// Builds main to run every private slot of TestReportExport, with initTestCase first and each data
// row once.
QTEST_MAIN(TestReportExport)
#include "tst_ReportExport.moc"
