#include "reports/export/TextExport.h"

#include "reports/engine/PreparedReport.h"
#include "reports/export/ExportFile.h"

#include <QIODevice>

#include <cmath>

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

} // namespace

QStringList TextExport::pageLines(const PreparedReport& report, int page) {
    QStringList lines;
    for (const PageItem& item : report.pages.at(std::size_t(page)).items) {
        const auto* text = std::get_if<TextItem>(&item);
        if (text == nullptr || text->text.trimmed().isEmpty())
            continue;
        const int row = qMax(0, int(std::lround(text->rect.top() / LineHeight)));
        while (lines.size() <= row)
            lines.append(QString());
        QString& line = lines[row];
        const int column = startColumn(*text);
        const QString value = QString(text->text).replace(QLatin1Char('\t'), QLatin1Char(' '));
        if (line.size() < column + value.size())
            line = line.leftJustified(column + int(value.size()));
        line.replace(column, value.size(), value);
    }
    for (QString& line : lines) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    }
    return lines;
}

QString TextExport::text(const QList<const PreparedReport*>& reports) {
    QStringList pages;
    for (const PreparedReport* report : reports) {
        for (std::size_t page = 0; page < report->pages.size(); ++page)
            pages << pageLines(*report, int(page)).join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return pages.join(QLatin1Char('\f'));
}

void TextExport::write(const QList<const PreparedReport*>& reports, const QString& fileName) {
    const QByteArray bytes = text(reports).toUtf8();
    ExportFile::write(fileName, [&](QIODevice& device) { device.write(bytes); });
}
