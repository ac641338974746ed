#include "reports/engine/ReportLayout.h"
#include "reports/engine/TextMeasure.h"
#include "reports/export/HtmlExport.h"
#include "reports/export/ReportExport.h"
#include "tests/reports/ReportFixture.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

#include <tuple>
#include <vector>

// One report saved in every format and read back by a real office suite, run headless: every value once,
// in its column, as the type it printed as, on the pages the preview shows.
namespace {

constexpr int Rows = 100;
constexpr int RichLines = 120;
// Converting starts the whole office suite, which takes a while on a busy machine.
constexpr int ConversionTimeout = 300000;

QString code(int row) {
    return QStringLiteral("789123456789012300%1").arg(row, 2, 10, QLatin1Char('0'));
}
QString ean(int row) {
    return QStringLiteral("78912345678%1").arg(row, 2, 10, QLatin1Char('0'));
}
QString name(int row) {
    return QStringLiteral("Ação nº %1 café").arg(row);
}
QDate day(int row) {
    return QDate(2026, 1, 5).addDays(row);
}
double amount(int row) {
    return row * 1234.5;
}
int stock(int row) {
    return row * 3;
}
QString richLine(int line) {
    return QStringLiteral("linha de texto %1").arg(line);
}

QByteArray png() {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A title with a picture and a line of rich text, column headers, a detail line per row (a code of 20
// digits and one of 13 from text fields, a name with accents, a date, an amount and a whole number), a
// long rich text at the end that runs over pages, and the page number at the foot of every page.
PreparedReport stockReport(std::unique_ptr<ReportDataset>& data) {
    using namespace ReportFixture;
    using Kind = ReportDataset::FieldKind;
    auto node = report(794, 1123);
    node->margins = {10, 10, 10, 10};
    ReportNode& title = band(*node, BandType::Title, 110);
    control(title, ObjectKind::Label, QStringLiteral("Estoque de itens"), 0, 0, 400, 20);
    control(title, ObjectKind::Image, QString(), 0, 25, 80, 40).picture = png();
    control(title, ObjectKind::RichText,
            QStringLiteral("{\\rtf1\\ansi{\\colortbl;\\red200\\green0\\blue0;}Itens em {\\b negrito} e "
                           "{\\i it\\'e1lico} e {\\cf1 vermelho}\\par}"),
            0, 75, 700, 30);
    ReportNode& header = band(*node, BandType::ColumnHeader, 20);
    const std::vector<std::tuple<QString, QString, int, int, bool>> columns{
        {QStringLiteral("Código"), QStringLiteral("CODIGO"), 0, 170, false},
        {QStringLiteral("EAN"), QStringLiteral("EAN"), 172, 110, false},
        {QStringLiteral("Descrição"), QStringLiteral("NOME"), 287, 150, false},
        {QStringLiteral("Data"), QStringLiteral("DATA"), 442, 80, false},
        {QStringLiteral("Valor"), QStringLiteral("VALOR"), 527, 90, true},
        {QStringLiteral("Estoque mín."), QStringLiteral("ESTOQUE"), 627, 90, true},
    };
    ReportNode& detail = band(*node, BandType::Detail, 20);
    for (const auto& [caption, field, left, width, right] : columns) {
        control(header, ObjectKind::Label, caption, left, 0, width, 17);
        ReportNode& value = control(detail, ObjectKind::DataText, field, left, 0, width, 17);
        if (right)
            value.alignment = Qt::AlignRight;
        if (field == QLatin1String("VALOR"))
            value.displayMask = QStringLiteral(",0.00");
    }
    ReportNode& summary = band(*node, BandType::Summary, 20);
    QString rtf = QStringLiteral("{\\rtf1\\ansi ");
    for (int line = 1; line <= RichLines; ++line)
        rtf += richLine(line) + QStringLiteral("\\par ");
    control(summary, ObjectKind::RichText, rtf + QLatin1Char('}'), 0, 0, 700, 20).autoSize = true;
    ReportNode& footer = band(*node, BandType::Footer, 20);
    ReportNode& page = control(footer, ObjectKind::SystemInfo, QString(), 527, 0, 190, 17);
    page.info = InfoKind::PagePreview;
    page.alignment = Qt::AlignRight;

    data = std::make_unique<ReportDataset>(QList<ReportDataset::Field>{
        {QStringLiteral("CODIGO"), Kind::Text, -1},
        {QStringLiteral("EAN"), Kind::Text, -1},
        {QStringLiteral("NOME"), Kind::Text, -1},
        {QStringLiteral("DATA"), Kind::Date, -1},
        {QStringLiteral("VALOR"), Kind::Decimal, 2},
        {QStringLiteral("ESTOQUE"), Kind::Integer, -1},
    });
    for (int row = 1; row <= Rows; ++row)
        data->addRow({code(row), ean(row), name(row), day(row), amount(row), qlonglong(stock(row))});
    ReportLayout layout(*node);
    layout.setDataset(*node, data.get());
    return layout.prepare();
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString& file) {
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {file}));
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

// The text of each page of a PDF.
QStringList pdfPageTexts(const QString& file) {
    QStringList texts;
    const int pages = pdfPages(file);
    for (int page = 1; page <= pages; ++page) {
        texts << run(QStringLiteral("pdftotext"),
                     {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                      QStringLiteral("-l"), QString::number(page), file, QStringLiteral("-")});
    }
    return texts;
}

// How many times a text stands as a whole word (not inside a longer run of digits or letters).
int occurrences(const QString& text, const QString& word) {
    return int(
        text.count(QRegularExpression(QStringLiteral("(?<![\\w,.])") + QRegularExpression::escape(word) +
                                      QStringLiteral("(?![\\w]|[,.]\\d)"))));
}

// A cell of a spreadsheet as the office suite read it: its type ("string", "float", "date"), its value
// for a number or a date, and its text.
struct Cell {
    int row = 0;
    int column = 0;
    QString type;
    QString value;
    QString text;
};

// The cells of the first table of a flat spreadsheet document.
QList<Cell> spreadsheetCells(const QString& file) {
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&input);
    QList<Cell> cells;
    int row = -1;
    int column = 0;
    bool inTable = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("table"))
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto attribute = [&](const char* name) {
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                if (a.qualifiedName() == QLatin1String(name))
                    return a.value().toString();
            }
            return QString();
        };
        if (xml.name() == QLatin1String("table")) {
            inTable = true;
        } else if (inTable && xml.name() == QLatin1String("table-row")) {
            const QString repeated = attribute("table:number-rows-repeated");
            row += 1;
            column = 0;
            if (!repeated.isEmpty())
                row += repeated.toInt() - 1;
        } else if (inTable && (xml.name() == QLatin1String("table-cell") ||
                               xml.name() == QLatin1String("covered-table-cell"))) {
            const QString repeated = attribute("table:number-columns-repeated");
            Cell cell{row, column, attribute("office:value-type"), attribute("office:value"), QString()};
            if (cell.type == QLatin1String("date"))
                cell.value = attribute("office:date-value");
            column += repeated.isEmpty() ? 1 : repeated.toInt();
            if (cell.type.isEmpty())
                continue;
            // The cell's text is in its paragraphs; the rest is the layout of the file.
            QString text;
            int paragraph = 0;
            while (!(xml.readNext() == QXmlStreamReader::EndElement &&
                     (xml.name() == QLatin1String("table-cell") ||
                      xml.name() == QLatin1String("covered-table-cell")))) {
                if (xml.atEnd())
                    break;
                if (xml.isStartElement() && xml.name() == QLatin1String("p"))
                    ++paragraph;
                else if (xml.isEndElement() && xml.name() == QLatin1String("p"))
                    --paragraph;
                else if (xml.isCharacters() && paragraph > 0)
                    text += xml.text();
                else if (xml.isStartElement() && xml.name() == QLatin1String("s"))
                    text += QLatin1Char(' ');
            }
            cell.text = text;
            cells << cell;
        }
    }
    return cells;
}

// The runs of text of a flat spreadsheet document's cells, each with the properties of its style
// ("fo:font-weight" "bold", "fo:color" "#c80000"...).
struct Run {
    QString text;
    QHash<QString, QString> properties;
};

QList<Run> spreadsheetRuns(const QString& file) {
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&input);
    QHash<QString, QHash<QString, QString>> styles;
    QString style;
    QList<std::pair<QString, QString>> spans; // style, text
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.qualifiedName() == QLatin1String("style:style")) {
            style = xml.attributes().value(QLatin1String("style:name")).toString();
        } else if (xml.qualifiedName() == QLatin1String("style:text-properties")) {
            for (const QXmlStreamAttribute& a : xml.attributes())
                styles[style].insert(a.qualifiedName().toString(), a.value().toString());
        } else if (xml.qualifiedName() == QLatin1String("text:span")) {
            const QString name = xml.attributes().value(QLatin1String("text:style-name")).toString();
            spans.append({name, xml.readElementText(QXmlStreamReader::IncludeChildElements)});
        }
    }
    QList<Run> runs;
    for (const auto& [name, text] : spans)
        runs.append({text, styles.value(name)});
    return runs;
}

} // namespace

class TestExportsReadByOffice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        soffice_ = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        QVERIFY2(!soffice_.isEmpty(), "soffice is missing: scripts/setup installs the office suite");
        QVERIFY(dir_.isValid());
        prepared_ = stockReport(data_);
        QVERIFY2(prepared_.pages.size() >= 4, qPrintable(QString::number(prepared_.pages.size())));
        findRichPages();
        QVERIFY(richPages_.contains(richLine(1)) && richPages_.contains(richLine(RichLines)));
        for (const char* suffix : {"pdf", "html", "xlsx", "rtf", "txt"})
            ReportExport::write({&prepared_}, saved(QLatin1String(suffix)));
        // Each run of the suite has a profile of its own in this test's folder, so that tests run side by
        // side never share one.
        convert(QStringLiteral("pdf"), {saved(QStringLiteral("rtf")), saved(QStringLiteral("html"))});
        convert(QStringLiteral("fods"), {saved(QStringLiteral("xlsx"))});
    }

    // The spreadsheet: each value once, under its column's header, as the type it printed as; codes of
    // digits as text with every digit.
    void spreadsheetHoldsEachValueAsPrinted() {
        const QList<Cell> cells = spreadsheetCells(read(QStringLiteral("xlsx"), QStringLiteral("fods")));
        QVERIFY(!cells.isEmpty());
        QHash<QString, int> headers;
        for (const Cell& cell : cells) {
            if (cell.type == QLatin1String("string") && !headers.contains(cell.text))
                headers.insert(cell.text, cell.column);
        }
        const auto check = [&](const QString& header, const QString& type, const QString& value,
                               const QString& text) {
            QList<Cell> found;
            for (const Cell& cell : cells) {
                if ((text.isEmpty() || cell.text == text) && (value.isEmpty() || cell.value == value) &&
                    cell.type == type)
                    found << cell;
            }
            const QString what = header + QLatin1Char(' ') + type + QLatin1Char(' ') + value + text;
            if (found.size() != 1)
                return what + QStringLiteral(": %1 cells").arg(found.size());
            if (found.front().column != headers.value(header, -1))
                return what + QStringLiteral(": column %1, its header in %2")
                                  .arg(found.front().column)
                                  .arg(headers.value(header, -1));
            return QString();
        };
        QStringList faults;
        for (int row = 1; row <= Rows; ++row) {
            faults << check(QStringLiteral("Código"), QStringLiteral("string"), QString(), code(row))
                   << check(QStringLiteral("EAN"), QStringLiteral("string"), QString(), ean(row))
                   << check(QStringLiteral("Descrição"), QStringLiteral("string"), QString(), name(row))
                   << check(QStringLiteral("Data"), QStringLiteral("date"), day(row).toString(Qt::ISODate),
                            QString())
                   << check(QStringLiteral("Valor"), QStringLiteral("float"),
                            QString::number(amount(row), 'g', 15), QString())
                   << check(QStringLiteral("Estoque mín."), QStringLiteral("float"),
                            QString::number(stock(row)), QString());
        }
        faults.removeAll(QString());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 12).join(QLatin1Char('\n'))));
    }

    // The spreadsheet: a line of rich text keeps its runs' bold, slant and colour.
    void spreadsheetKeepsTheRichTextsLook() {
        const QList<Run> runs = spreadsheetRuns(read(QStringLiteral("xlsx"), QStringLiteral("fods")));
        const auto find = [&](const QString& text) {
            for (const Run& run : runs) {
                if (run.text == text)
                    return run.properties;
            }
            return QHash<QString, QString>{{QStringLiteral("missing"), text}};
        };
        QCOMPARE(find(QStringLiteral("negrito")).value(QStringLiteral("fo:font-weight")),
                 QStringLiteral("bold"));
        QCOMPARE(find(QStringLiteral("itálico")).value(QStringLiteral("fo:font-style")),
                 QStringLiteral("italic"));
        QCOMPARE(find(QStringLiteral("vermelho")).value(QStringLiteral("fo:color")),
                 QStringLiteral("#c80000"));
        const QHash<QString, QString> plain = find(QStringLiteral("Itens em "));
        QVERIFY2(!plain.contains(QStringLiteral("missing")), "the plain run is not a run of its own");
        QCOMPARE(plain.value(QStringLiteral("fo:font-weight"), QStringLiteral("normal")),
                 QStringLiteral("normal"));
    }

    // The rich text file: as many pages as the preview, each with its own page number and rows.
    void richTextFileHasThePagesOfThePreview() {
        checkPages(pdfPageTexts(read(QStringLiteral("rtf"), QStringLiteral("pdf"))));
    }

    // The web page: every page of the preview, each with its rows.
    void webPageHasThePagesOfThePreview() {
        checkPages(pdfPageTexts(read(QStringLiteral("html"), QStringLiteral("pdf"))));
    }

    // The PDF: each line of the long rich text once, on the page the preview shows it.
    void pdfHoldsEachLineOnItsPage() {
        const QStringList pages = pdfPageTexts(saved(QStringLiteral("pdf")));
        checkPages(pages);
        QStringList faults;
        for (int line = 1; line <= RichLines; ++line) {
            const int page = previewPageOf(richLine(line));
            for (int p = 0; p < pages.size(); ++p) {
                const int times = occurrences(pages[p], richLine(line));
                if (times != (p == page ? 1 : 0))
                    faults << QStringLiteral("%1: %2 times on page %3, shown on page %4")
                                  .arg(richLine(line))
                                  .arg(times)
                                  .arg(p + 1)
                                  .arg(page + 1);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 12).join(QLatin1Char('\n'))));
    }

    // The plain text: each row's values apart from each other by blanks, each once.
    void plainTextKeepsTheValuesApart() {
        QFile file(saved(QStringLiteral("txt")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QCOMPARE(text.count(QLatin1Char('\f')) + 1, int(prepared_.pages.size()));
        QStringList faults;
        for (int row = 1; row <= Rows; ++row) {
            const QString date = day(row).toString(QStringLiteral("dd/MM/yyyy"));
            const QRegularExpression line(QStringLiteral("(?:^|\\s)%1\\s+%2\\s+%3\\s+%4\\s")
                                              .arg(code(row), ean(row), QRegularExpression::escape(name(row)),
                                                   QRegularExpression::escape(date)));
            if (text.count(line) != 1)
                faults << code(row);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 12).join(QLatin1Char(' '))));
    }

    // A long rich text makes a web page about the size of its text, not the text again for each page.
    void webPageHoldsALongRichTextOnce() {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        HtmlExport::write({&prepared_}, buffer);
        const QString html = QString::fromUtf8(bytes);
        QCOMPARE(html.count(richLine(RichLines / 2) + QLatin1Char('<')), 1);
    }

private:
    QString saved(const QString& suffix) const { return dir_.filePath(QStringLiteral("estoque.") + suffix); }
    QString read(const QString& suffix, const QString& as) const {
        return dir_.filePath(QStringLiteral("lido/estoque-%1.%2").arg(suffix, as));
    }

    // Converts the files, each into "lido/" under a name that tells its type.
    void convert(const QString& to, const QStringList& files) {
        const QString out = dir_.filePath(QStringLiteral("lido"));
        QDir().mkpath(out);
        QStringList copies;
        for (const QString& file : files) {
            const QString copy = dir_.filePath(QStringLiteral("estoque-%1").arg(QFileInfo(file).suffix()) +
                                               QLatin1Char('.') + QFileInfo(file).suffix());
            QFile::remove(copy);
            QVERIFY(QFile::copy(file, copy));
            copies << copy;
        }
        QProcess office;
        office.setProcessChannelMode(QProcess::MergedChannels);
        office.start(soffice_,
                     QStringList{QStringLiteral("-env:UserInstallation=") +
                                     QUrl::fromLocalFile(dir_.filePath(QStringLiteral("perfil"))).toString(),
                                 QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                 QStringLiteral("--convert-to"), to, QStringLiteral("--outdir"), out} +
                         copies);
        QVERIFY2(office.waitForFinished(ConversionTimeout), "the office suite did not finish converting");
        const QString output = QString::fromUtf8(office.readAll());
        for (const QString& copy : copies) {
            const QString result =
                QDir(out).filePath(QFileInfo(copy).completeBaseName() + QLatin1Char('.') + to);
            QVERIFY2(QFileInfo::exists(result), qPrintable(output));
        }
    }

    // The page of the preview a text is on; -1 when it is on none.
    int previewPageOf(const QString& text) const {
        for (int page = 0; page < int(prepared_.pages.size()); ++page) {
            for (const QString& shown : prepared_.texts(page)) {
                if (occurrences(shown, text) > 0)
                    return page;
            }
        }
        return richPages_.value(text, -1);
    }

    // The page of each paragraph of rich text: a slice shows the paragraphs that start from its offset
    // down.
    void findRichPages() {
        for (int page = 0; page < int(prepared_.pages.size()); ++page) {
            for (const PageItem& item : prepared_.pages[std::size_t(page)].items) {
                const auto* rich = std::get_if<RichTextItem>(&item);
                if (rich == nullptr)
                    continue;
                QTextDocument document;
                document.setHtml(rich->html);
                TextMeasure::prepare(document, rich->rect.width());
                for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
                    const double top = document.documentLayout()->blockBoundingRect(block).top();
                    if (top >= rich->offset - 0.5 && top < rich->offset + rich->rect.height() - 0.5)
                        richPages_.insert(block.text(), page);
                }
            }
        }
    }

    // As many pages as the preview; each page with its own page number and each row's code once, on the
    // page the preview shows it.
    void checkPages(const QStringList& pages) {
        QCOMPARE(pages.size(), int(prepared_.pages.size()));
        QStringList faults;
        for (int p = 0; p < pages.size(); ++p) {
            const QString number = QStringLiteral("Página %1 de %2").arg(p + 1).arg(pages.size());
            if (!pages[p].contains(number))
                faults << QStringLiteral("page %1 without \"%2\"").arg(p + 1).arg(number);
        }
        for (int row = 1; row <= Rows; ++row) {
            const int page = previewPageOf(code(row));
            for (int p = 0; p < pages.size(); ++p) {
                const int times = occurrences(pages[p], code(row));
                if (times != (p == page ? 1 : 0))
                    faults << QStringLiteral("%1: %2 times on page %3, shown on page %4")
                                  .arg(code(row))
                                  .arg(times)
                                  .arg(p + 1)
                                  .arg(page + 1);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 12).join(QLatin1Char('\n'))));
    }

    QString soffice_;
    QTemporaryDir dir_;
    std::unique_ptr<ReportDataset> data_;
    PreparedReport prepared_;
    QHash<QString, int> richPages_;
};

QTEST_MAIN(TestExportsReadByOffice)
#include "tst_ExportsReadByOffice.moc"
