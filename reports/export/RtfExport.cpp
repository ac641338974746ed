#include "reports/export/RtfExport.h"

#include "core/richtext/RtfWriter.h"
#include "reports/engine/PreparedReport.h"
#include "reports/export/ExportFile.h"
#include "reports/export/TextExport.h"

#include <QIODevice>

namespace {

// The paper of the first page, in twips (15 to a pixel at 96 per inch), landscape when it is wider.
QByteArray papel(const QList<const PreparedReport*>& reports) {
    QSizeF tamanho(794, 1123);
    if (!reports.isEmpty() && !reports.first()->pages.empty())
        tamanho = reports.first()->pages.front().size;
    const QByteArray medidas = "\\paperw" + QByteArray::number(qRound(tamanho.width() * 15)) + "\\paperh" +
                               QByteArray::number(qRound(tamanho.height() * 15));
    return tamanho.width() > tamanho.height() ? medidas + "\\landscape" : medidas;
}

} // namespace

QByteArray RtfExport::rtf(const QList<const PreparedReport*>& reports) {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\n" +
                     papel(reports) + "\\margl567\\margr567\\margt567\\margb567\n";
    bool first = true;
    for (const PreparedReport* report : reports) {
        for (std::size_t page = 0; page < report->pages.size(); ++page) {
            if (!first)
                rtf += "\\page\n";
            first = false;
            for (const QString& line : TextExport::pageLines(*report, int(page)))
                rtf += "\\pard\\plain\\f0\\fs16 " + RtfWriter::escape(line) + "\\par\n";
        }
    }
    return rtf + "}\n";
}

void RtfExport::write(const QList<const PreparedReport*>& reports, const QString& fileName) {
    const QByteArray bytes = rtf(reports);
    ExportFile::write(fileName, [&](QIODevice& device) { device.write(bytes); });
}
