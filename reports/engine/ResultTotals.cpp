/*
 * Accumulates the figures of one data result record by record and prints them as a chosen kind.
 * add counts every record and keeps the first, last, smallest and largest non-null value. For
 * numbers it keeps both a double sum and an exact sum in whole units of the finest decimal place
 * seen. sum uses the exact figure unless a value's places fell outside 0 to 8; text and kindOf
 * read the figures, and reset starts over.
 */
#include "reports/engine/ResultTotals.h"

#include "core/base/ValueText.h"
#include "reports/engine/DisplayMask.h"

#include <cmath>

namespace {

// Ten to the n by repeated multiplication; n of zero or less gives 1, and the callers here pass at
// most 8.
qint64 power10(int n) {
    qint64 result = 1;
    while (n-- > 0)
        result *= 10;
    return result;
}

QString textOf(const QVariant& value) {
    return value.typeId() == QMetaType::QString ? value.toString() : ValueText::of(value);
}

} // namespace

// Assigns a default-built object, so every figure and the exact flag return to their initial
// values.
void ResultTotals::reset() {
    *this = ResultTotals();
}

void ResultTotals::add(const QVariant& value, int scale) {
    ++count_;
    // Nulls count as records but take no part in the other figures.
    if (value.isNull())
        return;
    // values_ counts the non-null values, and the first of them is kept as first_.
    if (values_++ == 0)
        first_ = value;
    last_ = value;
    // A null min_ or max_ means none seen yet, so the first value fills both.
    if (min_.isNull() || QVariant::compare(value, min_) < 0)
        min_ = value;
    if (max_.isNull() || QVariant::compare(value, max_) > 0)
        max_ = value;
    if (!DisplayMask::isNumber(value))
        return;
    const double number = value.toDouble();
    sum_ += number;
    displayScale_ = qMax(displayScale_, scale);
    // Figures with decimal places are summed as whole units of their smallest place, so that money
    // adds up exactly.
    const bool whole = value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float;
    const int places = whole ? 0 : scale;
    // An unknown scale (-1) or one beyond 8 places ends exact summing for good, and sum then
    // returns the double sum_.
    if (places < 0 || places > 8) {
        exact_ = false;
        return;
    }
    // A finer value rescales the running units: 15.0 held as 150 at scale 1, then 2.25 at scale 2,
    // gives 1500 plus 225, that is 17.25.
    if (places > scale_) {
        units_ *= power10(places - scale_);
        scale_ = places;
    }
    units_ += std::llround(number * double(power10(scale_)));
}

QVariant ResultTotals::sum() const {
    if (exact_)
        return double(units_) / double(power10(scale_));
    return sum_;
}

QString ResultTotals::text(ResultKind kind, const QString& mask, const QVariant& current,
                           int currentScale) const {
    switch (kind) {
    case ResultKind::Count:
        return QString::number(count_);
    case ResultKind::Sum:
        return DisplayMask::format(mask, sum(), displayScale_);
    case ResultKind::Average:
        // The average divides by the non-null values only and prints with scale -1.
        return values_ == 0 ? QString() : DisplayMask::format(mask, sum().toDouble() / values_, -1);
    case ResultKind::Min:
        return DisplayMask::format(mask, min_, displayScale_);
    case ResultKind::Max:
        return DisplayMask::format(mask, max_, displayScale_);
    case ResultKind::First:
        return DisplayMask::format(mask, first_, displayScale_);
    case ResultKind::Last:
        return DisplayMask::format(mask, last_, displayScale_);
    case ResultKind::FirstText:
        return textOf(first_);
    case ResultKind::LastText:
        return textOf(last_);
    case ResultKind::Simple:
        return DisplayMask::format(mask, current, currentScale);
    }
    // Reached only for a kind outside the listed values.
    return {};
}

ValueKind ResultTotals::kindOf(ResultKind kind, const QVariant& current, const QString& printed) const {
    switch (kind) {
    case ResultKind::Count:
    case ResultKind::Sum:
    case ResultKind::Average:
        return ValueKind::Number;
    case ResultKind::Min:
        return DisplayMask::kindOf(min_, printed);
    case ResultKind::Max:
        return DisplayMask::kindOf(max_, printed);
    case ResultKind::First:
        return DisplayMask::kindOf(first_, printed);
    case ResultKind::Last:
        return DisplayMask::kindOf(last_, printed);
    case ResultKind::Simple:
        return DisplayMask::kindOf(current, printed);
    case ResultKind::FirstText:
    case ResultKind::LastText:
        break;
    }
    return ValueKind::Text;
}
