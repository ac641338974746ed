#include "reports/export/XlsxExport.h"

#include "core/base/AppError.h"
#include "reports/engine/PreparedReport.h"
#include "reports/export/ExportFile.h"
#include "reports/export/Libxlsxwriter.h"
#include "reports/export/LinhasTexto.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace {

constexpr double LineTolerance = 4;   // pixels: texts this close in height share a row
constexpr double ColumnTolerance = 4; // pixels: anchors this close share a column

struct Cell {
    double anchor;
    QString text;
};

double anchorOf(const TextItem& item) {
    return (item.alignment & Qt::AlignRight) ? item.rect.right() : item.rect.left();
}

// The rows of a page: the texts grouped by their top, each row's cells from left to right.
std::vector<std::vector<Cell>> rowsOf(const PreparedPage& page) {
    std::map<long, std::vector<Cell>> byTop;
    for (const TextItem& item : LinhasTexto::daPagina(page)) {
        const TextItem* text = &item;
        if (text->text.trimmed().isEmpty())
            continue;
        byTop[std::lround(text->rect.top() / LineTolerance)].push_back({anchorOf(*text), text->text});
    }
    std::vector<std::vector<Cell>> rows;
    for (auto& [top, cells] : byTop) {
        std::sort(cells.begin(), cells.end(),
                  [](const Cell& a, const Cell& b) { return a.anchor < b.anchor; });
        rows.push_back(std::move(cells));
    }
    return rows;
}

class Columns {
public:
    void add(double anchor) { anchors.insert(std::lround(anchor / ColumnTolerance)); }
    int index(double anchor) const {
        return int(std::distance(anchors.begin(), anchors.find(std::lround(anchor / ColumnTolerance))));
    }

private:
    std::set<long> anchors;
};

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
    return result;
}

void XlsxExport::write(const QList<const PreparedReport*>& reports, const QString& fileName) {
    std::vector<std::vector<std::vector<Cell>>> pages;
    Columns columns;
    for (const PreparedReport* report : reports) {
        for (const PreparedPage& page : report->pages) {
            pages.push_back(rowsOf(page));
            for (const auto& row : pages.back())
                for (const Cell& cell : row)
                    columns.add(cell.anchor);
        }
    }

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
    lxw_row_t row = 0;
    for (const auto& page : pages) {
        for (const auto& cells : page) {
            for (const Cell& cell : cells) {
                const auto column = lxw_col_t(columns.index(cell.anchor));
                if (const std::optional<double> value = number(cell.text))
                    xlsx.worksheet_write_number(sheet, row, column, *value, nullptr);
                else
                    xlsx.worksheet_write_string(sheet, row, column, cell.text.toUtf8().constData(), nullptr);
            }
            ++row;
        }
    }
    const lxw_error result = xlsx.workbook_close(workbook);
    if (result != LXW_NO_ERROR ||
        std::rename(path.constData(), QFile::encodeName(fileName).constData()) != 0) {
        QFile::remove(temporary);
        throw AppError(ExportFile::cannotWrite(fileName));
    }
}
