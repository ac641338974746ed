#pragma once

#include "reports/engine/PreparedReport.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// Display masks of report fields, written as a report's author writes them, always in the Brazilian
// form whatever the machine's locale: "," before the decimals, "." between thousands, dd/mm/yyyy.
//
// Numbers: "0" a digit always shown, "#" a digit shown when it counts, "." where the decimals begin, ","
// anywhere before it groups the thousands; other characters and quoted texts are printed as they are;
// up to three sections separated by ";" for positive, negative and zero values ("#,##0.00;(#,##0.00);-").
//
// Dates and times: d, dd, ddd, dddd (day, week day), ddddd (dd/mm/yyyy), m, mm, mmm, mmmm (month or, right
// after an hour, minutes), yy, yyyy, h, hh, n, nn, s, ss, z, zzz, t (hh:nn), tt (hh:nn:ss), c (date and
// time), "/" and ":"; other characters and quoted texts are printed as they are.
class DisplayMask {
public:
    static QString formatNumber(const QString& mask, double value);
    static QString formatDateTime(const QString& mask, const QDateTime& value);
    // A value as a report prints it: with the mask that fits its kind; without a mask (or with a mask for
    // a text) in the system's plain form, decimals to the field's scale.
    static QString format(const QString& mask, const QVariant& value, int scale = -1);
    // True for the values that number masks format: integers and numbers with decimals.
    static bool isNumber(const QVariant& value);
    // What a value that printed as `printed` is: a number, a date (or time) printed in the usual order of
    // its parts, or text.
    static ValueKind kindOf(const QVariant& value, const QString& printed);

private:
    struct Digits {
        QString integer;  // without leading zeros; empty for zero
        QString fraction; // exactly as many digits as asked for
    };
    static Digits roundedDigits(double value, int decimals);
    static QString formatSection(const QString& section, double value, bool withSign);
    static QStringList sections(const QString& mask);
};
