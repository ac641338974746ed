#pragma once

#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportNode.h"

#include <QVariant>

// The running figures of a data result over the records it has seen: count, sum (exact for values
// with decimal places), first, last, smallest and largest value.
class ResultTotals {
public:
    void reset();
    // One record's value; scale: the decimal places of its field (-1 when unknown).
    void add(const QVariant& value, int scale);
    // What the result shows: its kind of figure, with the mask (figures of texts as they are).
    QString text(ResultKind kind, const QString& mask, const QVariant& current, int currentScale) const;
    // The kind of value that text (`printed`) prints.
    ValueKind kindOf(ResultKind kind, const QVariant& current, const QString& printed) const;

    int count() const { return count_; }
    QVariant sum() const;

private:
    int count_ = 0;
    int values_ = 0; // values that were not null
    double sum_ = 0;
    qint64 units_ = 0; // the sum in units of the smallest decimal place seen
    int scale_ = 0;
    bool exact_ = true;
    int displayScale_ = -1;
    QVariant first_;
    QVariant last_;
    QVariant min_;
    QVariant max_;
};
