#include "reports/export/RtfExport.h"

#include "core/richtext/RtfWriter.h"
#include "reports/engine/PreparedReport.h"
#include "reports/export/ExportFile.h"
#include "reports/export/TextExport.h"

#include <QIODevice>

QByteArray RtfExport::rtf(const QList<const PreparedReport*>& reports) {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\n"
                     "\\paperw11906\\paperh16838\\margl567\\margr567\\margt567\\margb567\n";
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
