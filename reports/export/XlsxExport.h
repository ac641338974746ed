#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class PreparedReport;

// A spreadsheet with one row per printed line and one column per position where texts start (or end,
// for texts aligned to the right), all pages one under the other, each cell in its text's font, size,
// bold, italic, colour and alignment, and the pages' pictures at their rows. Texts that read as numbers
// are stored as numbers shown as they printed (decimals and thousands), so that a column of values adds
// up.
class XlsxExport {
public:
    static void write(const QList<const PreparedReport*>& reports, const QString& fileName);
    // The number a printed text stands for ("1.234,56", "-3", "12,5%" is not one); nothing when it is
    // a text, codes with leading zeros included.
    static std::optional<double> number(const QString& text);
    // The spreadsheet's number format that shows a number as this printed text shows it: its decimals,
    // and its thousands when they are grouped ("1.234,5": "#,##0.0").
    static QByteArray numberFormat(const QString& text);
};
