#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class PreparedReport;

// Rich text with one page per page, holding what the pages show: each line of texts as a paragraph at
// its height on the page, its texts at their places (a lone text by its indents and alignment, several on
// tab stops that keep their alignment) in their fonts, styles and colours; blocks of rich text with their
// own formatting; pictures as PNG at their size.
class RtfExport {
public:
    static QByteArray rtf(const QList<const PreparedReport*>& reports);
    static void write(const QList<const PreparedReport*>& reports, const QString& fileName);
};
