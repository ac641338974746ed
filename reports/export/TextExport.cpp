#include "reports/export/TextExport.h"

#include "reports/engine/PreparedReport.h"
#include "reports/export/ExportFile.h"
#include "reports/export/LinhasTexto.h"
#include "reports/export/Utf8Writer.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The column where a text starts on the grid, after its alignment in its box.
int startColumn(const TextItem& item) {
    const double width = double(item.text.size()) * TextExport::CharWidth;
    double left = item.rect.left();
    if (item.alignment & Qt::AlignRight)
        left = item.rect.right() - width;
    else if (item.alignment & Qt::AlignHCenter)
        left = item.rect.center().x() - width / 2;
    return qMax(0, int(std::lround(left / TextExport::CharWidth)));
}

// A page as one block of characters, a row per line of texts: the texts are placed first to learn its
// size, so that it is filled without growing line by line. A line follows the one above by as many rows as
// whole rows fit between their tops, so that rows of a band a little taller than a row of characters take
// one row each and only a real gap leaves blank rows.
class PageGrid {
public:
    explicit PageGrid(const PreparedPage& page) {
        std::vector<Placed> placed;
        std::vector<Placed> onLine;
        double above = 0;
        qsizetype row = -1;
        for (LinhasTexto::Linha& line : LinhasTexto::linhas(LinhasTexto::daPagina(page))) {
            const double rowsDown = std::floor((line.topo - above) / TextExport::LineHeight + 1e-6);
            row = row < 0 ? qMax(0.0, rowsDown) : row + qMax(1.0, rowsDown);
            above = line.topo;
            // From left to right, each text at least one blank after the one before it, so that no text
            // runs into or over its neighbour's.
            onLine.clear();
            for (TextItem& text : line.textos)
                onLine.push_back({row, startColumn(text), std::move(text.text)});
            const auto leftOf = [](const Placed& a, const Placed& b) { return a.column < b.column; };
            if (!std::is_sorted(onLine.begin(), onLine.end(), leftOf))
                std::stable_sort(onLine.begin(), onLine.end(), leftOf);
            qsizetype free = 0;
            for (Placed& place : onLine) {
                place.column = qMax(place.column, free);
                free = place.column + place.text.size() + 1;
                width_ = qMax(width_, place.column + place.text.size());
                placed.push_back(std::move(place));
            }
        }
        rows_ = row + 1;
        cells_.fill(QLatin1Char(' '), rows_ * width_);
        for (const Placed& place : placed) {
            QChar* cell = cells_.data() + place.row * width_ + place.column;
            for (const QChar character : place.text)
                *cell++ = character == QLatin1Char('\t') ? QLatin1Char(' ') : character;
        }
    }

    qsizetype rows() const { return rows_; }

    // A line without its trailing blanks.
    QStringView line(qsizetype row) const {
        QStringView line = QStringView(cells_).mid(row * width_, width_);
        while (!line.isEmpty() && line.back() == QLatin1Char(' '))
            line.chop(1);
        return line;
    }

private:
    struct Placed {
        qsizetype row;
        qsizetype column;
        QString text;
    };

    QString cells_;
    qsizetype rows_ = 0;
    qsizetype width_ = 0;
};

} // namespace

QStringList TextExport::pageLines(const PreparedReport& report, int page) {
    const PageGrid grid(report.pages.at(std::size_t(page)));
    QStringList lines;
    lines.reserve(grid.rows());
    for (qsizetype row = 0; row < grid.rows(); ++row)
        lines << grid.line(row).toString();
    return lines;
}

void TextExport::write(const QList<const PreparedReport*>& reports, QIODevice& device) {
    Utf8Writer out(device);
    bool first = true;
    for (const PreparedReport* report : reports) {
        for (const PreparedPage& page : report->pages) {
            const PageGrid grid(page);
            if (!first)
                out << '\f';
            first = false;
            for (qsizetype row = 0; row < grid.rows(); ++row)
                out << grid.line(row) << '\n';
            if (grid.rows() == 0)
                out << '\n';
        }
    }
}

QString TextExport::text(const QList<const PreparedReport*>& reports) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(reports, buffer);
    return QString::fromUtf8(bytes);
}

void TextExport::write(const QList<const PreparedReport*>& reports, const QString& fileName) {
    ExportFile::write(fileName, [&](QIODevice& device) { write(reports, device); });
}
