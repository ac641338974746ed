#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class PreparedReport;
class QIODevice;

// Plain text for a line printer: the texts of each page put on a grid of characters at 10 per inch, a row
// for each line of texts and blank rows only for the gaps of a row or more between them (at 6 rows per
// inch), trailing blanks dropped, a form feed between pages.
class TextExport {
public:
    static constexpr double CharWidth = 9.6;   // pixels at 96 per inch
    static constexpr double LineHeight = 16.0; // pixels at 96 per inch

    // The lines of one page.
    static QStringList pageLines(const PreparedReport& report, int page);
    static QString text(const QList<const PreparedReport*>& reports);
    // Writes page by page, so that only one page's lines are ever held.
    static void write(const QList<const PreparedReport*>& reports, QIODevice& device);
    static void write(const QList<const PreparedReport*>& reports, const QString& fileName);
};
