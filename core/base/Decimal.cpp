/*
 * Holds exact decimals as a signed 128-bit count of units of 10^-scale. Text in the database's
 * form or the Brazilian form is split into sign, whole digits and fraction digits and handed to
 * parse, which checks them and builds the value; doubles and variants become text first.
 * Subtraction, rounding and comparison line the two scales up with power. toText and toBrazilian
 * add sign, point, comma or grouping to the unsigned output of digits.
 */
#include "core/base/Decimal.h"

#include <QLocale>
#include <cmath>

namespace {

__extension__ typedef __int128 Units;

// 10^38, the largest power asked for here, still fits, since the signed 128-bit maximum is about
// 1.7 × 10^38.
Units power(int exponent) {
    Units result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

Units absolute(Units value) {
    return value < 0 ? -value : value;
}

// A negative value would give an empty text, so callers pass absolute values.
QString digitsOf(Units value) {
    if (value == 0)
        return QStringLiteral("0");
    QString text;
    for (; value > 0; value /= 10)
        text.prepend(QChar(u'0' + int(value % 10)));
    return text;
}

bool allDigits(QStringView text) {
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Takes off a leading sign; true when it was "-".
bool takeSign(QStringView& text) {
    if (text.isEmpty() || (text.front() != u'-' && text.front() != u'+'))
        return false;
    const bool negative = text.front() == u'-';
    text = text.mid(1);
    return negative;
}

// "1.234.567" without its points, or nothing when the points do not stand between groups of three.
std::optional<QString> ungrouped(QStringView whole) {
    if (!whole.contains(u'.'))
        return whole.toString();
    // "1.234.567" gives "1234567"; "1234.5" fails on its four-digit first group, and "1..234"
    // fails on its empty middle group.
    const QList<QStringView> groups = whole.split(u'.');
    if (groups.front().isEmpty() || groups.front().size() > 3)
        return std::nullopt;
    QString digits;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (i > 0 && groups.at(i).size() != 3)
            return std::nullopt;
        digits += groups.at(i);
    }
    return digits;
}

// The converters let code that reads these values as double or text go on working.
const bool converters = [] {
    QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
    QMetaType::registerConverter<Decimal, QString>(&Decimal::toText);
    return true;
}();

} // namespace

// Scale is clamped, so Decimal(5, 40) keeps scale 38.
Decimal::Decimal(qint64 units, int scale) : units_(units), scale_(qBound(0, scale, maxDigits)) {
}

std::optional<Decimal> Decimal::fromText(const QString& text) {
    QStringView rest = QStringView(text).trimmed();
    const bool negative = takeSign(rest);
    // " -12.50 " becomes -1250 units at scale 2. "12." and ".5" pass, since only both parts empty
    // is refused; a second point stays in the fraction and fails the digit check.
    const qsizetype point = rest.indexOf(u'.');
    if (point < 0)
        return parse(negative, rest, {});
    return parse(negative, rest.left(point), rest.mid(point + 1));
}

std::optional<Decimal> Decimal::fromBrazilian(const QString& text) {
    QStringView rest = QStringView(text).trimmed();
    const bool negative = takeSign(rest);
    // Only the comma marks the fraction, so "1.234,56" splits into "1.234", which ungrouped turns
    // into "1234", and "56".
    const qsizetype comma = rest.indexOf(u',');
    const std::optional<QString> whole = ungrouped(comma < 0 ? rest : rest.left(comma));
    if (!whole)
        return std::nullopt;
    return parse(negative, *whole, comma < 0 ? QStringView() : rest.mid(comma + 1));
}

std::optional<Decimal> Decimal::fromDouble(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    // Format 'f' at shortest precision writes the fewest digits that read back as the same double,
    // with no exponent, so fromText accepts the result.
    return fromText(QString::number(value, 'f', QLocale::FloatingPointShortest));
}

std::optional<Decimal> Decimal::fromVariant(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    if (holds(value))
        return value.value<Decimal>();
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // The unsigned 64-bit kinds may exceed qint64, so they go through text.
        return Decimal(value.toLongLong(), 0);
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return fromText(value.toString());
    case QMetaType::Float:
    case QMetaType::Double:
        return fromDouble(value.toDouble());
    case QMetaType::QString:
        return fromText(value.toString());
    default:
        return std::nullopt;
    }
}

Decimal Decimal::rounded(int places) const {
    places = qMax(0, places);
    if (places >= scale_)
        return *this;
    const Units divisor = power(scale_ - places);
    Units whole = units_ / divisor;
    const Units rest = absolute(units_ % divisor);
    // Rounds half away from zero. 12.345 to two places has divisor 10, whole 1234 and rest 5;
    // since 5 >= 10 - 5, the result is 1235 units, 12.35. For -12.345 the rest is taken as
    // absolute and the step is -1.
    if (rest >= divisor - rest)
        whole += units_ < 0 ? -1 : 1;
    Decimal result;
    result.units_ = whole;
    result.scale_ = places;
    return result;
}

std::optional<Decimal> Decimal::quotient(qint64 divisor) const {
    if (divisor == 0)
        return std::nullopt;
    // C++ integer division truncates toward zero.
    Decimal result;
    // For -7.9 / 2, the -79 units at scale 1 become -7, then -3; the result keeps the default
    // scale 0.
    result.units_ = units_ / power(scale_) / divisor;
    return result;
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    Decimal result;
    result.scale_ = qMax(a.scale_, b.scale_);
    // 1.5 - 0.25 becomes 150 - 25 = 125 units at scale 2.
    result.units_ = a.units_ * power(result.scale_ - a.scale_) - b.units_ * power(result.scale_ - b.scale_);
    return result;
}

QString Decimal::digits(int places) const {
    QString text = digitsOf(absolute(units_));
    if (scale_ > 0) {
        if (text.size() <= scale_)
            text.prepend(QString(scale_ + 1 - text.size(), u'0'));
        text.insert(text.size() - scale_, u'.');
    }
    if (places > scale_)
        text += (scale_ == 0 ? QStringLiteral(".") : QString()) + QString(places - scale_, u'0');
    return text;
}

QString Decimal::toText() const {
    return (units_ < 0 ? QStringLiteral("-") : QString()) + digits(scale_);
}

QString Decimal::toBrazilian(int places, bool grouped) const {
    const Decimal value = places >= 0 ? rounded(places) : *this;
    const QString text = value.digits(places >= 0 ? places : scale_);
    const qsizetype point = text.indexOf(u'.');
    QString whole = point < 0 ? text : text.left(point);
    if (grouped)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u'.');
    QString result = value.units_ < 0 ? QStringLiteral("-") + whole : whole;
    if (point >= 0)
        result += u',' + text.mid(point + 1);
    return result;
}

double Decimal::toDouble() const {
    return toText().toDouble();
}

int Decimal::compare(const Decimal& a, const Decimal& b) {
    // Whole parts first, then the fractions at the larger scale: neither step can overflow.
    const Units wholeA = a.units_ / power(a.scale_);
    const Units wholeB = b.units_ / power(b.scale_);
    if (wholeA != wholeB)
        return wholeA < wholeB ? -1 : 1;
    const int scale = qMax(a.scale_, b.scale_);
    // Remainders keep the sign of their value, so negatives order the right way. 1.10 and 1.1 give
    // 10 and 10, which are equal; -1.5 and -1.25 give -50 and -25, so the first is less.
    const Units fractionA = a.units_ % power(a.scale_) * power(scale - a.scale_);
    const Units fractionB = b.units_ % power(b.scale_) * power(scale - b.scale_);
    return fractionA == fractionB ? 0 : (fractionA < fractionB ? -1 : 1);
}

std::optional<Decimal> Decimal::parse(bool negative, QStringView whole, QStringView fraction) {
    if ((whole.isEmpty() && fraction.isEmpty()) || !allDigits(whole) || !allDigits(fraction) ||
        fraction.size() > maxDigits)
        return std::nullopt;
    const Units limit = power(maxDigits) - 1;
    Units units = 0;
    for (const QStringView part : {whole, fraction}) {
        for (const QChar c : part) {
            const int digit = c.unicode() - u'0';
            // The check comes before the multiply, so units never passes 10^38 - 1. Leading zeros
            // add nothing and so do not count against the limit.
            if (units > (limit - digit) / 10)
                return std::nullopt;
            units = units * 10 + digit;
        }
    }
    Decimal result;
    result.units_ = negative ? -units : units;
    result.scale_ = int(fraction.size());
    return result;
}
