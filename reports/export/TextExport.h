#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class PreparedReport;

// Plain text for a line printer: the texts of each page put on a grid of characters at 10 per inch and
// 6 lines per inch, trailing blanks dropped, a form feed between pages.
class TextExport {
public:
    static constexpr double CharWidth = 9.6;   // pixels at 96 per inch
    static constexpr double LineHeight = 16.0; // pixels at 96 per inch

    // The lines of one page.
    static QStringList pageLines(const PreparedReport& report, int page);
    static QString text(const QList<const PreparedReport*>& reports);
    static void write(const QList<const PreparedReport*>& reports, const QString& fileName);
};
