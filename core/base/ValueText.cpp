/*
 * Turns a QVariant into text independent of the locale. A Decimal is tried first and uses its own
 * Brazilian formatting. Otherwise the meta type picks a fixed format for dates, times, doubles and
 * booleans, and any other type goes through QVariant::toString.
 */
#include "core/base/ValueText.h"

#include "core/base/Decimal.h"

#include <QDate>
#include <QDateTime>

namespace ValueText {

namespace {

QString decimal(double value, int scale) {
    // With scale -1 the value prints to 10 places and trailing zeros are trimmed: 2.5 gives
    // "2.5000000000", then "2,5"; 3.0 ends as "3".
    QString text = scale >= 0 ? QString::number(value, 'f', scale) : QString::number(value, 'f', 10);
    if (scale < 0 && text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A small negative value that rounds to zero, such as -0.001 at scale 0, would otherwise print
    // as "-0".
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString dateTime(const QDateTime& value) {
    // A date-time at exactly midnight is shown as the date alone.
    if (value.time() == QTime(0, 0))
        return value.date().toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

} // namespace

QString of(const QVariant& value, int scale) {
    if (value.isNull())
        return {};
    if (Decimal::holds(value))
        return value.value<Decimal>().toBrazilian(scale);
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return dateTime(value.toDateTime());
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm"));
    case QMetaType::Double:
    case QMetaType::Float:
        return decimal(value.toDouble(), scale);
    case QMetaType::QByteArray:
        return QStringLiteral("(BLOB)");
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

} // namespace ValueText
