#include "reports/export/TextExport.h"

#include "reports/engine/PreparedReport.h"
#include "reports/export/ExportFile.h"
#include "reports/export/LinhasTexto.h"

#include <QBuffer>
#include <QIODevice>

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

// A page as one block of characters, a row per line: the texts are placed first to learn its size, so that
// it is filled without growing line by line.
class PageGrid {
public:
    explicit PageGrid(const PreparedPage& page) : texts_(LinhasTexto::daPagina(page)) {
        std::vector<Placed> placed;
        placed.reserve(texts_.size());
        for (const TextItem& item : texts_) {
            const TextItem* text = &item;
            if (text->text.trimmed().isEmpty())
                continue;
            const Placed place{qMax(0, int(std::lround(text->rect.top() / TextExport::LineHeight))),
                               startColumn(*text), &text->text};
            rows_ = qMax(rows_, qsizetype(place.row) + 1);
            width_ = qMax(width_, place.column + place.text->size());
            placed.push_back(place);
        }
        cells_.fill(QLatin1Char(' '), rows_ * width_);
        for (const Placed& place : placed) {
            QChar* cell = cells_.data() + place.row * width_ + place.column;
            for (const QChar character : *place.text)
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
        int row;
        int column;
        const QString* text;
    };

    std::vector<TextItem> texts_;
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
    bool first = true;
    QString text;
    for (const PreparedReport* report : reports) {
        for (const PreparedPage& page : report->pages) {
            const PageGrid grid(page);
            text.clear();
            if (!first)
                text += QLatin1Char('\f');
            first = false;
            for (qsizetype row = 0; row < grid.rows(); ++row) {
                text += grid.line(row);
                text += QLatin1Char('\n');
            }
            if (grid.rows() == 0)
                text += QLatin1Char('\n');
            device.write(text.toUtf8());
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
