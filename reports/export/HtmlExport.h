#pragma once

#include <QList>
#include <QString>

class PreparedReport;

// One web page for the whole report: each page a box of the paper's size, every text, line, shape and
// picture placed on it by CSS at its position; pictures embedded as data, so the file stands alone.
class HtmlExport {
public:
    static QString html(const QList<const PreparedReport*>& reports);
    static void write(const QList<const PreparedReport*>& reports, const QString& fileName);
};
