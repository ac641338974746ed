#include "reports/export/XlsxExport.h"

#include "core/base/AppError.h"
#include "reports/engine/PreparedReport.h"
#include "reports/export/ExportFile.h"
#include "reports/export/Libxlsxwriter.h"
#include "reports/export/LinhasTexto.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

constexpr double ColumnTolerance = 4; // pixels: anchors this close share a column
// The significant digits a spreadsheet's number keeps: a longer number is stored as its text.
constexpr int KeptDigits = 15;
// The characters a spreadsheet's cell holds: a cell with more is refused whole.
constexpr qsizetype CellCharacters = 32767;

// The part of a text that fits in `room` characters, never cutting a character in two.
QString fitting(const QString& text, qsizetype room) {
    if (text.size() <= room)
        return text;
    return text.left(room > 0 && text.at(room - 1).isHighSurrogate() ? room - 1 : room);
}

struct Cell {
    double anchor;
    TextItem text;
};

double anchorOf(const TextItem& item) {
    return (item.alignment & Qt::AlignRight) ? item.rect.right() : item.rect.left();
}

// A page as rows of cells, each row's cells from left to right, and its pictures with the row they start
// on (counted from the page's first row).
struct Page {
    const PreparedReport* report;
    std::vector<std::vector<Cell>> rows;
    std::vector<std::pair<std::size_t, const ImageItem*>> pictures;
};

Page pageOf(const PreparedReport& report, const PreparedPage& page) {
    Page result{&report, {}, {}};
    std::vector<double> tops;
    for (LinhasTexto::Linha& line : LinhasTexto::linhas(LinhasTexto::daPagina(page, true))) {
        std::vector<Cell> cells;
        for (TextItem& text : line.textos)
            cells.push_back({anchorOf(text), std::move(text)});
        std::sort(cells.begin(), cells.end(),
                  [](const Cell& a, const Cell& b) { return a.anchor < b.anchor; });
        result.rows.push_back(std::move(cells));
        tops.push_back(line.topo);
    }
    for (const PageItem& item : page.items) {
        if (const auto* image = std::get_if<ImageItem>(&item)) {
            const auto row = std::lower_bound(tops.begin(), tops.end(), image->target.top() - 0.5);
            result.pictures.emplace_back(std::size_t(row - tops.begin()), image);
        }
    }
    return result;
}

// The sheet's columns: one for each place where texts start (or end, for texts aligned to the right);
// then neighbouring places whose texts never share a row and whose boxes overlap are one column when one
// of them prints in one block of rows a page, so that a header aligned to the left (of one line or more)
// stands over its values aligned to the right, while a field of a detail's second line keeps a column of
// its own.
class Columns {
public:
    // Rows come in order, each on its page.
    void add(double anchor, const QRectF& box, int row, int page) {
        Place& place = places[key(anchor)];
        place.left = std::min(place.left, box.left());
        place.right = std::max(place.right, box.right());
        if (pages.size() <= std::size_t(row))
            pages.resize(std::size_t(row) + 1, page);
        if (place.rows.empty() || place.rows.back() != row)
            place.rows.push_back(row);
    }

    // Call once every text is added.
    void join() {
        int column = -1;
        Place group;
        for (auto& [anchor, place] : places) {
            if (column < 0 || !apart(group, place)) {
                ++column;
                group = Place();
            }
            group.left = std::min(group.left, place.left);
            group.right = std::max(group.right, place.right);
            std::vector<int> rows;
            std::set_union(group.rows.begin(), group.rows.end(), place.rows.begin(), place.rows.end(),
                           std::back_inserter(rows));
            group.rows = std::move(rows);
            place.column = column;
        }
    }

    int index(double anchor) const { return places.at(key(anchor)).column; }

private:
    struct Place {
        double left = std::numeric_limits<double>::max();
        double right = std::numeric_limits<double>::lowest();
        std::vector<int> rows; // in order
        int column = 0;
    };

    static long key(double anchor) { return std::lround(anchor / ColumnTolerance); }

    // True when the rows follow each other without a gap on each page.
    bool block(const std::vector<int>& rows) const {
        for (std::size_t i = 1; i < rows.size(); ++i) {
            if (pages[std::size_t(rows[i])] == pages[std::size_t(rows[i - 1])] && rows[i] != rows[i - 1] + 1)
                return false;
        }
        return true;
    }

    // True when the place's texts can go into the group's column.
    bool apart(const Place& group, const Place& place) const {
        if (std::min(group.right, place.right) <= std::max(group.left, place.left))
            return false;
        if (!block(group.rows) && !block(place.rows))
            return false;
        auto a = group.rows.begin();
        auto b = place.rows.begin();
        while (a != group.rows.end() && b != place.rows.end()) {
            if (*a == *b)
                return false;
            *a < *b ? ++a : ++b;
        }
        return true;
    }

    std::map<long, Place> places;
    std::vector<int> pages; // the page of each row
};

// The cell formats of a workbook, one for each look: font, size, bold, italic, underline, colour,
// alignment and number format.
class Formats {
public:
    Formats(const Libxlsxwriter& xlsx, lxw_workbook* workbook) : xlsx(xlsx), workbook(workbook) {}

    lxw_format* of(const PreparedReport& report, const TextItem& text, const QByteArray& numberFormat) {
        const QColor color = text.color.isValid() ? text.color : QColor(Qt::black);
        const Qt::Alignment alignment = text.alignment & Qt::AlignHorizontal_Mask;
        const Key key{&report, text.font, color.rgb(), alignment.toInt(), numberFormat};
        auto found = formats.find(key);
        if (found != formats.end())
            return found->second;
        lxw_format* format = make(report.fonts.value(text.font), color, alignment);
        if (!numberFormat.isEmpty())
            xlsx.format_set_num_format(format, numberFormat.constData());
        formats.emplace(key, format);
        return format;
    }

    // The format of a run of rich text: its font and colour, aligned as its line.
    lxw_format* of(const TextRun& run, Qt::Alignment alignment) {
        alignment &= Qt::AlignHorizontal_Mask;
        const RunKey key{run.font.toString(), run.color.rgb(), alignment.toInt()};
        auto found = runFormats.find(key);
        if (found != runFormats.end())
            return found->second;
        return runFormats.emplace(key, make(run.font, run.color, alignment)).first->second;
    }

private:
    using Key = std::tuple<const PreparedReport*, int, QRgb, int, QByteArray>;
    using RunKey = std::tuple<QString, QRgb, int>;

    lxw_format* make(const QFont& font, const QColor& color, Qt::Alignment alignment) {
        lxw_format* format = xlsx.workbook_add_format(workbook);
        xlsx.format_set_font_name(format, font.family().toUtf8().constData());
        // A size the cell's font cannot take would leave the spreadsheet's own.
        if (font.pointSizeF() > 0)
            xlsx.format_set_font_size(format,
                                      std::clamp(font.pointSizeF(), LXW_MIN_FONT_SIZE, LXW_MAX_FONT_SIZE));
        if (font.bold())
            xlsx.format_set_bold(format);
        if (font.italic())
            xlsx.format_set_italic(format);
        if (font.underline())
            xlsx.format_set_underline(format, LXW_UNDERLINE_SINGLE);
        if (font.strikeOut())
            xlsx.format_set_font_strikeout(format);
        xlsx.format_set_font_color(format, lxw_color_t(color.rgb() & 0xFFFFFF));
        if (alignment & Qt::AlignRight)
            xlsx.format_set_align(format, LXW_ALIGN_RIGHT);
        else if (alignment & Qt::AlignHCenter)
            xlsx.format_set_align(format, LXW_ALIGN_CENTER);
        return format;
    }

    const Libxlsxwriter& xlsx;
    lxw_workbook* workbook;
    std::map<Key, lxw_format*> formats;
    std::map<RunKey, lxw_format*> runFormats;
};

// Writes a line of rich text as its runs, each in its font and colour, in a cell aligned as the line.
// A spreadsheet's rich text holds at least two runs: a line of one run is a text in that run's format.
void writeRuns(const Libxlsxwriter& xlsx, lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column,
               const TextItem& text, Formats& formats, lxw_format* cell) {
    // The texts stay until the cell is written.
    std::vector<QByteArray> texts;
    texts.reserve(text.runs.size());
    std::vector<lxw_rich_string_tuple> runs;
    qsizetype room = CellCharacters;
    for (const TextRun& run : text.runs) {
        const QString part = fitting(run.text, room);
        if (part.isEmpty())
            break;
        room -= part.size();
        texts.push_back(part.toUtf8());
        runs.push_back({formats.of(run, text.alignment), texts.back().data()});
    }
    if (runs.size() == 1) {
        xlsx.worksheet_write_string(sheet, row, column, runs.front().string, runs.front().format);
        return;
    }
    std::vector<lxw_rich_string_tuple*> list;
    for (lxw_rich_string_tuple& run : runs)
        list.push_back(&run);
    list.push_back(nullptr);
    if (xlsx.worksheet_write_rich_string(sheet, row, column, list.data(), cell) ==
        LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) {
        // The library counts the runs' markup against the cell's room: a text that long keeps its
        // characters in its first run's looks.
        const QByteArray whole = std::accumulate(texts.begin(), texts.end(), QByteArray());
        xlsx.worksheet_write_string(sheet, row, column, whole.constData(), runs.front().format);
    }
}

} // namespace

std::optional<double> XlsxExport::number(const QString& text) {
    // Read by hand, being called for every cell: an optional minus; the whole part without a leading zero,
    // either plain or with a dot before each group of three; then decimals after a comma. It is copied in
    // the C form ("-1234.56") as it is checked.
    const QStringView value = QStringView(text).trimmed();
    char number[64];
    int size = 0;
    qsizetype at = 0;
    const auto digit = [&](qsizetype i) {
        return i < value.size() && value[i].unicode() < 128 && value[i].isDigit();
    };
    if (at < value.size() && value[at] == QLatin1Char('-'))
        number[size++] = '-', ++at;
    const qsizetype whole = at;
    int group = 0; // digits since the start or the last dot
    bool grouped = false;
    for (; at < value.size() && size < 40; ++at) {
        if (digit(at)) {
            number[size++] = char(value[at].unicode());
            ++group;
        } else if (value[at] == QLatin1Char('.') && group > 0 && group <= 3 && (!grouped || group == 3)) {
            grouped = true;
            group = 0;
        } else {
            break;
        }
    }
    if (at == whole || (grouped && group != 3) || (value[whole] == QLatin1Char('0') && at - whole > 1))
        return std::nullopt;
    if (at < value.size() && value[at] == QLatin1Char(',') && digit(at + 1)) {
        number[size++] = '.';
        for (++at; digit(at) && size < 60; ++at)
            number[size++] = char(value[at].unicode());
    }
    double result = 0;
    if (at != value.size() || std::from_chars(number, number + size, result).ec != std::errc())
        return std::nullopt;
    // The digits from the first to the last that is not zero must all survive.
    const std::string_view digits(number, std::size_t(size));
    const std::size_t firstSignificant = digits.find_first_of("123456789");
    if (firstSignificant != std::string_view::npos) {
        const std::size_t lastSignificant = digits.find_last_of("123456789");
        const auto between = digits.substr(firstSignificant, lastSignificant - firstSignificant + 1);
        if (std::count_if(between.begin(), between.end(), [](char c) { return c != '.'; }) > KeptDigits)
            return std::nullopt;
    }
    return result;
}

std::optional<XlsxExport::Date> XlsxExport::date(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(?:(\\d{2})/(\\d{2})/(\\d{4}))?( )?(\\d{2}):(\\d{2})(:(\\d{2}))?$|"
                       "^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const bool dateAlone = match.capturedLength(9) > 0;
    const int day = dateAlone ? 9 : 1;
    const bool withDate = match.capturedLength(day) > 0;
    // A date and a time stand apart by one blank; a time alone has none before it.
    if (!dateAlone && withDate != (match.capturedLength(4) > 0))
        return std::nullopt;
    Date result;
    if (withDate) {
        const QDate date(match.captured(day + 2).toInt(), match.captured(day + 1).toInt(),
                         match.captured(day).toInt());
        // Day 1 of a spreadsheet is 31/12/1899, counted as if 1900 were a leap year.
        result.value = double(QDate(1899, 12, 30).daysTo(date));
        if (!date.isValid() || date < QDate(1900, 3, 1))
            return std::nullopt;
        result.format = "dd/mm/yyyy";
    }
    if (!dateAlone) {
        const QTime time(match.captured(5).toInt(), match.captured(6).toInt(), match.captured(8).toInt());
        if (!time.isValid())
            return std::nullopt;
        result.value += time.msecsSinceStartOfDay() / 86400000.0;
        if (withDate)
            result.format += ' ';
        result.format += match.capturedLength(7) > 0 ? "hh:mm:ss" : "hh:mm";
    }
    return result;
}

QByteArray XlsxExport::numberFormat(const QString& text) {
    const QStringView value = QStringView(text).trimmed();
    const qsizetype comma = value.indexOf(QLatin1Char(','));
    const qsizetype decimals = comma < 0 ? 0 : value.size() - comma - 1;
    const bool grouped = value.left(comma < 0 ? value.size() : comma).contains(QLatin1Char('.'));
    QByteArray format = grouped ? "#,##0" : "0";
    if (decimals > 0)
        format += '.' + QByteArray(decimals, '0');
    return format;
}

void XlsxExport::write(const QList<const PreparedReport*>& reports, const QString& fileName) {
    std::vector<Page> pages;
    Columns columns;
    int rows = 0;
    for (const PreparedReport* report : reports) {
        for (const PreparedPage& page : report->pages) {
            pages.push_back(pageOf(*report, page));
            for (const auto& row : pages.back().rows) {
                for (const Cell& cell : row)
                    columns.add(cell.anchor, cell.text.rect, rows, int(pages.size()));
                ++rows;
            }
        }
    }
    columns.join();

    // libxlsxwriter writes to a name of its own: a free name beside the target, renamed when whole. The
    // library makes that file itself, so that it gets the permissions of any new file and not the owner-only
    // ones of a temporary file.
    QString temporary;
    {
        QTemporaryFile reserve(fileName + QStringLiteral(".XXXXXX"));
        if (QFileInfo(fileName).isDir() || !reserve.open())
            throw AppError(ExportFile::cannotWrite(fileName));
        temporary = reserve.fileName();
    }
    const QByteArray path = QFile::encodeName(temporary);
    const Libxlsxwriter& xlsx = libxlsxwriter();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = xlsx.workbook_new_opt(path.constData(), &options);
    if (workbook == nullptr)
        throw AppError(ExportFile::cannotWrite(fileName));
    lxw_worksheet* sheet = xlsx.workbook_add_worksheet(workbook, "Relatório");
    Formats formats(xlsx, workbook);
    // The pictures' bytes stay until the workbook is written.
    std::vector<QByteArray> pictures;
    lxw_row_t row = 0;
    for (const Page& page : pages) {
        const lxw_row_t first = row;
        for (const auto& cells : page.rows) {
            for (const Cell& cell : cells) {
                const auto column = lxw_col_t(columns.index(cell.anchor));
                const std::optional<double> value =
                    cell.text.kind == ValueKind::Number ? number(cell.text.text) : std::nullopt;
                const std::optional<Date> day =
                    cell.text.kind == ValueKind::Date ? date(cell.text.text) : std::nullopt;
                if (value) {
                    xlsx.worksheet_write_number(
                        sheet, row, column, *value,
                        formats.of(*page.report, cell.text, numberFormat(cell.text.text)));
                } else if (day) {
                    xlsx.worksheet_write_number(sheet, row, column, day->value,
                                                formats.of(*page.report, cell.text, day->format));
                } else if (!cell.text.runs.empty()) {
                    writeRuns(xlsx, sheet, row, column, cell.text, formats,
                              formats.of(*page.report, cell.text, {}));
                } else {
                    xlsx.worksheet_write_string(sheet, row, column,
                                                fitting(cell.text.text, CellCharacters).toUtf8().constData(),
                                                formats.of(*page.report, cell.text, {}));
                }
            }
            ++row;
        }
        for (const auto& [at, image] : page.pictures) {
            const QImage picture =
                image->source.isValid() ? image->image.copy(image->source.toRect()) : image->image;
            if (picture.isNull())
                continue;
            QBuffer buffer(&pictures.emplace_back());
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            lxw_image_options place{};
            place.x_offset = qMax(0, qRound(image->target.left()));
            place.x_scale = image->target.width() / picture.width();
            place.y_scale = image->target.height() / picture.height();
            xlsx.worksheet_insert_image_buffer_opt(
                sheet, first + lxw_row_t(at), 0,
                reinterpret_cast<const unsigned char*>(pictures.back().constData()),
                std::size_t(pictures.back().size()), &place);
        }
    }
    const lxw_error result = xlsx.workbook_close(workbook);
    if (result != LXW_NO_ERROR ||
        std::rename(path.constData(), QFile::encodeName(fileName).constData()) != 0) {
        QFile::remove(temporary);
        throw AppError(ExportFile::cannotWrite(fileName));
    }
}
