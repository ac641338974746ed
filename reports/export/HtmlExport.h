#pragma once

#include <QList>
#include <QString>

class PreparedReport;
class QIODevice;

// One web page for the whole report: each page a box of the paper's size, every text, line, shape and
// picture placed on it by CSS at its position, and a page break after it, so that a word processor reads
// it page by page; pictures embedded as data, so the file stands alone.
class HtmlExport {
public:
    // Writes the page as it goes, item by item, so that a long report never sits whole in memory.
    static void write(const QList<const PreparedReport*>& reports, QIODevice& device);
    static void write(const QList<const PreparedReport*>& reports, const QString& fileName);
};
