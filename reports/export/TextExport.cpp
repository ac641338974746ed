#include "reports/export/TextExport.h"

#include "reports/engine/PreparedReport.h"
#include "reports/export/ExportFile.h"

#include <QBuffer>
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

void dropTrailingBlanks(QString& line) {
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
        --end;
    line.truncate(end);
}

} // namespace

QStringList TextExport::pageLines(const PreparedReport& report, int page) {
    QStringList lines;
    for (const PageItem& item : report.pages.at(std::size_t(page)).items) {
        const auto* text = std::get_if<TextItem>(&item);
        if (text == nullptr || text->text.trimmed().isEmpty())
            continue;
        const int row = qMax(0, int(std::lround(text->rect.top() / LineHeight)));
        if (lines.size() <= row)
            lines.resize(row + 1);
        QString& line = lines[row];
        const int column = startColumn(*text);
        const qsizetype end = column + text->text.size();
        if (line.size() < end)
            line.resize(end, QLatin1Char(' '));
        QChar* cell = line.data() + column;
        for (const QChar character : text->text)
            *cell++ = character == QLatin1Char('\t') ? QLatin1Char(' ') : character;
    }
    for (QString& line : lines)
        dropTrailingBlanks(line);
    return lines;
}

void TextExport::write(const QList<const PreparedReport*>& reports, QIODevice& device) {
    bool first = true;
    for (const PreparedReport* report : reports) {
        for (std::size_t page = 0; page < report->pages.size(); ++page) {
            QByteArray bytes = first ? QByteArray() : QByteArray("\f");
            first = false;
            const QStringList lines = pageLines(*report, int(page));
            for (const QString& line : lines) {
                bytes += line.toUtf8();
                bytes += '\n';
            }
            if (lines.isEmpty())
                bytes += '\n';
            device.write(bytes);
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
