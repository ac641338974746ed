#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class PreparedReport;

// A spreadsheet with one row per printed line and one column per position where texts start (or end,
// for texts aligned to the right), all pages one under the other, each cell in its text's font, size,
// bold, italic, colour and alignment, and the pages' pictures at their rows. Values that printed as
// numbers or dates are stored as numbers shown as they printed (decimals and thousands, day, month and
// year), so that a column of values adds up; any other text, digits alone included, stays text.
class XlsxExport {
public:
    static void write(const QList<const PreparedReport*>& reports, const QString& fileName);
    // The number a printed text stands for ("1.234,56", "-3", "12,5%" is not one); nothing when it is
    // a text, codes with leading zeros included, or has more digits than a spreadsheet's number keeps.
    static std::optional<double> number(const QString& text);
    // The spreadsheet's number format that shows a number as this printed text shows it: its decimals,
    // and its thousands when they are grouped ("1.234,5": "#,##0.0").
    static QByteArray numberFormat(const QString& text);
    // The date a printed text stands for as a spreadsheet's day number ("05/01/2026", "05/01/2026 14:30",
    // "14:30:05"), with the format that shows it so; nothing for any other text.
    struct Date {
        double value = 0;
        QByteArray format;
    };
    static std::optional<Date> date(const QString& text);
};
