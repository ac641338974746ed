/*
 * Formats numbers, dates and times with masks in the Brazilian convention and tells what kind of
 * value a printed text came from. format chooses by the value's type. Numbers go to formatNumber,
 * which splits the mask into sections and hands one to formatSection, which relies on
 * roundedDigits for decimal rounding. Dates and times go to formatDateTime, which reads the mask
 * in runs of the same letter and takes day and month names from the Portuguese tables. No state is
 * kept between calls.
 */
#include "reports/engine/DisplayMask.h"

#include "core/base/ValueText.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Indexed by QDate::dayOfWeek() minus one, so Monday comes first and Sunday last.
const std::array<const char*, 7> weekDays = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                                             "sexta-feira",   "sábado",      "domingo"};
const std::array<const char*, 12> months = {"janeiro",  "fevereiro", "março",    "abril",
                                            "maio",     "junho",     "julho",    "agosto",
                                            "setembro", "outubro",   "novembro", "dezembro"};

// Only these characters shape the number; everything else in a section is printed as a literal.
bool isPlaceholder(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

bool isQuote(QChar c) {
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// The quoted text that begins at `at` (without its quotes); `at` moves past the closing quote.
QString quoted(const QString& mask, qsizetype& at) {
    // A quote that never closes takes the rest of the mask as literal text and moves `at` to the
    // end.
    const QChar quote = mask[at];
    const qsizetype end = mask.indexOf(quote, at + 1);
    const QString text = end < 0 ? mask.mid(at + 1) : mask.mid(at + 1, end - at - 1);
    at = end < 0 ? mask.size() : end + 1;
    return text;
}

QString groupThousands(QString digits) {
    // Inserts a dot every three digits from the right: "1234567" becomes "1.234.567", and three
    // digits or fewer stay unchanged.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return digits;
}

QString twoDigits(int value) {
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

qsizetype runLength(const QString& mask, qsizetype at) {
    // Case does not matter, so "Dd" counts as a run of two.
    const QChar c = mask[at].toLower();
    qsizetype end = at;
    while (end < mask.size() && mask[end].toLower() == c)
        ++end;
    return end - at;
}

QString shortDate(const QDate& date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString longDate(const QDate& date) {
    return QString::fromUtf8(weekDays[date.dayOfWeek() - 1]) + QStringLiteral(", ") +
           QString::number(date.day()) + QStringLiteral(" de ") +
           QString::fromUtf8(months[date.month() - 1]) + QStringLiteral(" de ") +
           QString::number(date.year());
}

QString dayText(const QDate& date, qsizetype count) {
    // One or two d's give the day, three the first three letters of the week day ("seg"), four the
    // full name, five the short date, and six or more the long date.
    switch (count) {
    case 1:
        return QString::number(date.day());
    case 2:
        return twoDigits(date.day());
    case 3:
        return QString::fromUtf8(weekDays[date.dayOfWeek() - 1]).left(3);
    case 4:
        return QString::fromUtf8(weekDays[date.dayOfWeek() - 1]);
    case 5:
        return shortDate(date);
    default:
        return longDate(date);
    }
}

QString monthText(const QDate& date, qsizetype count) {
    // Three m's give the first three letters of the month ("mar"), and four or more give the full
    // name.
    switch (count) {
    case 1:
        return QString::number(date.month());
    case 2:
        return twoDigits(date.month());
    case 3:
        return QString::fromUtf8(months[date.month() - 1]).left(3);
    default:
        return QString::fromUtf8(months[date.month() - 1]);
    }
}

} // namespace

DisplayMask::Digits DisplayMask::roundedDigits(double value, int decimals) {
    // Fifteen significant digits, then rounded half away from zero on the decimal digits, so that 2.675
    // rounds as written and not as the nearest binary number would.
    const QString scientific = QString::number(std::abs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    // The mantissa's digits with the point removed: 2.675 prints as "2.67500000000000e+00", which
    // gives "267500000000000".
    QString digits = scientific.left(1) + scientific.mid(2, e - 2);
    // The number of digits before the decimal point: exponent 0 gives 1. For 0.005 the exponent -3
    // gives -2, so two zeros are put in front and the point moves to 0.
    qsizetype point = scientific.mid(e + 1).toInt() + 1;
    if (point < 0) {
        digits.prepend(QString(-point, QLatin1Char('0')));
        point = 0;
    }
    // An integer part longer than fifteen digits is filled with zeros; 1e20 gets six of them, for
    // 21 digits.
    if (point > digits.size())
        digits.append(QString(point - digits.size(), QLatin1Char('0')));
    // The integer digits followed by exactly `decimals` fraction digits, cut short or padded with
    // zeros.
    QString whole = digits.left(point) + digits.mid(point).leftJustified(decimals, QLatin1Char('0'), true);
    // The first digit left out decides: 2.675 to two decimals gives "267", and the dropped "5"
    // rounds it up.
    const bool roundUp = digits.size() - point > decimals && digits[point + decimals] >= QLatin1Char('5');
    if (roundUp) {
        // Carries through trailing nines. For 9.995 at two decimals, "999" becomes "1000" and the
        // point moves right by one, giving integer "10" and fraction "00".
        qsizetype i = whole.size() - 1;
        while (i >= 0 && whole[i] == QLatin1Char('9'))
            whole[i--] = QLatin1Char('0');
        if (i < 0) {
            whole.prepend(QLatin1Char('1'));
            ++point;
        } else {
            whole[i] = QChar(whole[i].unicode() + 1);
        }
    }
    Digits result{whole.left(point), whole.mid(point)};
    // A value below one ends with an empty integer part: 0.5 gives "" and "5".
    while (result.integer.startsWith(QLatin1Char('0')))
        result.integer.remove(0, 1);
    return result;
}

// Splits at semicolons outside quotes, copying quoted parts with their quotes so that
// formatSection still reads them as literals. An empty mask gives one empty section, and "0;;"
// gives three, the last two empty.
QStringList DisplayMask::sections(const QString& mask) {
    QStringList result{QString()};
    for (qsizetype i = 0; i < mask.size();) {
        if (isQuote(mask[i])) {
            const qsizetype start = i;
            quoted(mask, i);
            result.last() += mask.mid(start, i - start);
        } else if (mask[i] == QLatin1Char(';')) {
            result.append(QString());
            ++i;
        } else {
            result.last() += mask[i++];
        }
    }
    return result;
}

QString DisplayMask::formatSection(const QString& section, double value, bool withSign) {
    QString prefix;
    QString suffix;
    QString pattern;
    // Literal text before the first placeholder becomes the prefix; all later literal text, even
    // text between placeholders, goes into the suffix. "R$ #,##0.00" has the prefix "R$ " and the
    // pattern "#,##0.00".
    for (qsizetype i = 0; i < section.size();) {
        QString literal;
        if (isQuote(section[i])) {
            literal = quoted(section, i);
        } else if (isPlaceholder(section[i])) {
            pattern += section[i++];
            continue;
        } else {
            literal = section[i++];
        }
        (pattern.isEmpty() ? prefix : suffix) += literal;
    }
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QString integerPattern = dot < 0 ? pattern : pattern.left(dot);
    QString fractionPattern = dot < 0 ? QString() : pattern.mid(dot + 1);
    // Commas and extra dots after the decimal point do not count as decimal places.
    fractionPattern.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
    QString integerDigits = integerPattern;
    integerDigits.remove(QLatin1Char(','));
    // A section without placeholders prints only its literals, like the "-" of a zero section.
    if (integerDigits.isEmpty() && fractionPattern.isEmpty())
        return prefix + suffix;

    const qsizetype firstZero = integerDigits.indexOf(QLatin1Char('0'));
    // The integer shows at least one digit per placeholder from the first "0" on: "#,##0" gives
    // one, "000" gives three.
    const qsizetype minInteger = firstZero < 0 ? 0 : integerDigits.size() - firstZero;
    // Decimals up to the last "0" always show: "0.0#" keeps at least one and at most two.
    const qsizetype minFraction = fractionPattern.lastIndexOf(QLatin1Char('0')) + 1;
    Digits digits = roundedDigits(value, int(fractionPattern.size()));
    // Zero is judged after rounding, so -0.001 with two decimals prints with no minus sign.
    const bool isZero =
        digits.integer.isEmpty() && std::all_of(digits.fraction.cbegin(), digits.fraction.cend(),
                                                [](QChar digit) { return digit == QLatin1Char('0'); });
    // Only the optional "#" decimals lose their trailing zeros: 1.5 with "0.##" gives "1,5", and
    // with "0.00" gives "1,50".
    while (digits.fraction.size() > minFraction && digits.fraction.endsWith(QLatin1Char('0')))
        digits.fraction.chop(1);
    QString integer = digits.integer.rightJustified(minInteger, QLatin1Char('0'));
    // Grouping applies when a comma appears anywhere in the integer pattern.
    if (integerPattern.contains(QLatin1Char(',')))
        integer = groupThousands(integer);
    QString number = integer;
    if (!digits.fraction.isEmpty())
        number += QLatin1Char(',') + digits.fraction;
    const bool negative = withSign && value < 0 && !isZero;
    // The minus sign goes before the prefix, so -5 with "R$ 0" prints "-R$ 5".
    return (negative ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

QString DisplayMask::formatNumber(const QString& mask, double value) {
    // NaN and infinities print as an empty string.
    if (!std::isfinite(value))
        return {};
    if (mask.isEmpty())
        return ValueText::of(value);
    const QStringList parts = sections(mask);
    // A non-empty negative section gets the absolute value and no automatic minus, so its own
    // literals, such as parentheses, show the sign. An empty one falls back to the first section
    // with a minus.
    if (value < 0 && parts.size() >= 2 && !parts[1].isEmpty())
        return formatSection(parts[1], -value, false);
    if (value == 0 && parts.size() >= 3 && !parts[2].isEmpty())
        return formatSection(parts[2], 0, false);
    return formatSection(parts[0], value, true);
}

QString DisplayMask::formatDateTime(const QString& mask, const QDateTime& value) {
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    bool afterHour = false; // "m" right after an hour means minutes
    for (qsizetype i = 0; i < mask.size();) {
        // Letters match in either case, but literal output keeps the mask's own characters.
        const QChar c = mask[i].toLower();
        if (isQuote(mask[i])) {
            out += quoted(mask, i);
            continue;
        }
        // A letter is taken as its whole run, so "dddd" is one token; any other character is taken
        // one at a time.
        const qsizetype count = c.isLetter() ? runLength(mask, i) : 1;
        bool hour = false;
        switch (c.unicode()) {
        case 'c':
            out += shortDate(date);
            // At midnight only the date prints.
            if (time != QTime(0, 0))
                out += QLatin1Char(' ') + time.toString(QStringLiteral("hh:mm:ss"));
            break;
        case 'd':
            out += dayText(date, count);
            break;
        case 'm':
            // After an hour, any run longer than one gives two-digit minutes.
            out += afterHour ? (count == 1 ? QString::number(time.minute()) : twoDigits(time.minute()))
                             : monthText(date, count);
            break;
        case 'y':
            // Runs of one or two y's give the last two digits of the year; three or more give the
            // full year.
            out += count <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year());
            break;
        case 'h':
            out += count == 1 ? QString::number(time.hour()) : twoDigits(time.hour());
            hour = true;
            break;
        case 'n':
            out += count == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            break;
        case 's':
            out += count == 1 ? QString::number(time.second()) : twoDigits(time.second());
            break;
        case 'z':
            // One or two z's give the milliseconds without padding; three or more pad them to
            // three digits.
            out += count < 3 ? QString::number(time.msec())
                             : QString::number(time.msec()).rightJustified(3, QLatin1Char('0'));
            break;
        case 't':
            out += time.toString(count == 1 ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm:ss"));
            break;
        default:
            // Unknown letters are copied as the mask wrote them, the whole run at once.
            out += QString(count, mask[i]);
            i += count;
            continue; // literals and separators keep an hour's claim on a following "m"
        }
        // Every recognised token other than an hour clears the claim: "hh:mm" prints minutes, but
        // "hh dd mm" prints the month.
        afterHour = hour;
        i += count;
    }
    return out;
}

ValueKind DisplayMask::kindOf(const QVariant& value, const QString& printed) {
    if (isNumber(value))
        return ValueKind::Number;
    QDateTime moment;
    switch (value.typeId()) {
    case QMetaType::QDate:
        moment = value.toDate().startOfDay();
        break;
    case QMetaType::QDateTime:
        moment = value.toDateTime();
        break;
    case QMetaType::QTime:
        // A time alone is put on the same fixed date that format uses, so both functions see the
        // same moment.
        moment = QDateTime(QDate(1899, 12, 30), value.toTime());
        break;
    default:
        return ValueKind::Text;
    }
    // Read back, a date must give the moment it printed: the day before the month, the hours before the
    // minutes ("mm/dd/yyyy" or "nn:ss" print dates that would be read as other ones).
    for (const char* form : {"dd/MM/yyyy", "dd/MM/yyyy hh:mm", "dd/MM/yyyy hh:mm:ss", "hh:mm", "hh:mm:ss"}) {
        if (moment.toString(QLatin1String(form)) == printed)
            return ValueKind::Date;
    }
    return ValueKind::Text;
}

bool DisplayMask::isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

QString DisplayMask::format(const QString& mask, const QVariant& value, int scale) {
    // A null value prints empty whatever the mask.
    if (value.isNull())
        return {};
    if (isNumber(value))
        return mask.isEmpty() ? ValueText::of(value, scale) : formatNumber(mask, value.toDouble());
    switch (value.typeId()) {
    case QMetaType::QDate:
        return mask.isEmpty() ? ValueText::of(value) : formatDateTime(mask, value.toDate().startOfDay());
    case QMetaType::QDateTime:
        return mask.isEmpty() ? ValueText::of(value) : formatDateTime(mask, value.toDateTime());
    case QMetaType::QTime:
        return mask.isEmpty() ? ValueText::of(value)
                              : formatDateTime(mask, QDateTime(QDate(1899, 12, 30), value.toTime()));
    default:
        // Strings and other types ignore the mask.
        return ValueText::of(value, scale);
    }
}
