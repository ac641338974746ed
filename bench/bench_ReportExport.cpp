// The report of 10,000 rows exported to a spreadsheet, a web page, rich text and plain text, each against
// writing the same cells or lines directly: the values straight into the workbook with the same library in
// the report's font and a number format for each column, the texts straight into an HTML file, each text
// as a placed paragraph in its font into a rich-text file, the rows as padded lines into a text file.
// Plain text is written ten times over into one file on both sides (a file of 100,000 rows): writing it
// once takes some 10 ms, of which saving the file (a file beside it, flushed to disk, then renamed) takes
// a few, so that once the figures were mostly the disk's and the moments a busy machine takes from either
// side.

#include "bench/ReportBench.h"
#include "core/richtext/RtfWriter.h"
#include "reports/engine/ReportLayout.h"
#include "reports/export/HtmlExport.h"
#include "reports/export/RtfExport.h"
#include "reports/export/TextExport.h"
#include "reports/export/XlsxExport.h"
#include "tests/support/BenchSupport.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <xlsxwriter.h>

#include <functional>

namespace {

// The best of three runs: the machine may be busy with other work, and writing files waits on the disk.
double seconds(const std::function<void()>& work) {
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        const double elapsed = timer.nsecsElapsed() / 1e9;
        best = run == 0 ? elapsed : qMin(best, elapsed);
    }
    return best;
}

// The texts of the prepared pages, page by page, as the writers see them.
std::vector<const TextItem*> texts(const PreparedReport& prepared) {
    std::vector<const TextItem*> list;
    for (const PreparedPage& page : prepared.pages)
        for (const PageItem& item : page.items)
            if (const auto* text = std::get_if<TextItem>(&item))
                list.push_back(text);
    return list;
}

// The cells in a format of their column's font and number format, made once, as the report's own looks.
void plainXlsx(const ReportDataset& rows, const QFont& font, const QString& fileName) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* text = workbook_add_format(workbook);
    format_set_font_name(text, font.family().toUtf8().constData());
    format_set_font_size(text, font.pointSizeF());
    lxw_format* number = workbook_add_format(workbook);
    format_set_font_name(number, font.family().toUtf8().constData());
    format_set_font_size(number, font.pointSizeF());
    format_set_num_format(number, "#,##0.00");
    for (int row = 0; row < rows.rowCount(); ++row) {
        worksheet_write_string(sheet, lxw_row_t(row), 0, rows.value(row, 1).toString().toUtf8().constData(),
                               text);
        worksheet_write_string(sheet, lxw_row_t(row), 1, rows.value(row, 2).toString().toUtf8().constData(),
                               text);
        worksheet_write_number(sheet, lxw_row_t(row), 2, rows.value(row, 3).toDouble(), number);
        worksheet_write_number(sheet, lxw_row_t(row), 3, rows.value(row, 4).toDouble(), number);
        worksheet_write_string(sheet, lxw_row_t(row), 4, rows.value(row, 5).toString().toUtf8().constData(),
                               text);
    }
    workbook_close(workbook);
}

void plainHtml(const std::vector<const TextItem*>& items, const QString& fileName) {
    QFile file(fileName);
    file.open(QIODevice::WriteOnly);
    QTextStream out(&file);
    out << "<!DOCTYPE html><html><body>\n";
    for (const TextItem* item : items)
        out << "<div style=\"position:absolute;left:" << item->rect.left() << "px;top:" << item->rect.top()
            << "px\">" << item->text.toHtmlEscaped() << "</div>\n";
    out << "</body></html>\n";
}

void plainRtf(const PreparedReport& prepared, const std::vector<const TextItem*>& items,
              const QString& fileName) {
    QFile file(fileName);
    file.open(QIODevice::WriteOnly);
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (int i = 0; i < prepared.fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(i) + "\\fnil " + prepared.fonts[i].family().toUtf8() + ";}";
    out += "}\n";
    for (const TextItem* item : items) {
        const QFont& font = prepared.fonts.at(item->font);
        out += "\\pard\\li" + QByteArray::number(qRound(item->rect.left() * 15)) + "\\sb" +
               QByteArray::number(qRound(item->rect.top() * 15)) + "\\f" + QByteArray::number(item->font) +
               "\\fs" + QByteArray::number(qRound(font.pointSizeF() * 2)) + (font.bold() ? "\\b " : " ") +
               RtfWriter::escape(item->text) + "\\par\n";
    }
    file.write(out + "}\n");
}

void plainText(const std::vector<const TextItem*>& items, int times, QIODevice& device) {
    QTextStream out(&device);
    for (int time = 0; time < times; ++time) {
        for (const TextItem* item : items)
            out << QString(int(item->rect.left() / TextExport::CharWidth), QLatin1Char(' ')) << item->text
                << '\n';
    }
}

} // namespace

int main(int argc, char** argv) {
    BenchSupport::prepareEnvironment();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const auto report = ReportBench::model();
    const auto rows = ReportBench::data();
    ReportLayout layout(*report);
    layout.setDataset(*report, rows.get());
    const PreparedReport prepared = layout.prepare();
    const std::vector<const TextItem*> items = texts(prepared);

    const double xlsx =
        seconds([&] { XlsxExport::write({&prepared}, dir.filePath(QStringLiteral("a.xlsx"))); });
    const double xlsxBase =
        seconds([&] { plainXlsx(*rows, prepared.fonts.value(0), dir.filePath(QStringLiteral("b.xlsx"))); });
    BenchSupport::report(QStringLiteral("report of 10,000 rows to a spreadsheet, against writing its cells"),
                         xlsx, xlsxBase, 1.5);
    const double html =
        seconds([&] { HtmlExport::write({&prepared}, dir.filePath(QStringLiteral("a.html"))); });
    const double htmlBase = seconds([&] { plainHtml(items, dir.filePath(QStringLiteral("b.html"))); });
    BenchSupport::report(QStringLiteral("report of 10,000 rows to a web page, against writing its texts"),
                         html, htmlBase, 1.5);
    const double rtf = seconds([&] { RtfExport::write({&prepared}, dir.filePath(QStringLiteral("a.rtf"))); });
    const double rtfBase = seconds([&] { plainRtf(prepared, items, dir.filePath(QStringLiteral("b.rtf"))); });
    BenchSupport::report(QStringLiteral("report of 10,000 rows to rich text, against writing its texts"), rtf,
                         rtfBase, 1.5);
    constexpr int times = 10;
    const QList<const PreparedReport*> tenTimes(times, &prepared);
    const double text = seconds([&] { TextExport::write(tenTimes, dir.filePath(QStringLiteral("a.txt"))); });
    const double textBase = seconds([&] {
        QFile file(dir.filePath(QStringLiteral("b.txt")));
        file.open(QIODevice::WriteOnly);
        plainText(items, times, file);
    });
    BenchSupport::report(
        QStringLiteral("report of 10,000 rows ten times over to plain text, against writing its lines"), text,
        textBase, 1.5);
    return BenchSupport::exitCode(true);
}
