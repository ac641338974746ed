#pragma once

#include "reports/engine/PreparedReport.h"

#include <QDateTime>
#include <QVariant>

class ReportDataset;
class ReportNode;

// What laying out one band needs from the run: the current record of each control's data, the totals of
// data results, the copy being printed, the time of the run; and where to say what went wrong.
class LayoutContext {
public:
    virtual ~LayoutContext() = default;

    // The value a data control shows for the current record (its formula's or its field's), with the
    // decimal places of the field (-1 when unknown).
    virtual QVariant dataValue(const ReportNode& control, int& scale) = 0;
    // The text a data result shows now, and the kind of value it prints.
    virtual QString resultText(const ReportNode& control, ValueKind& kind) = 0;
    // The dataset and record whose fields a memo or a rich text takes in; nothing when it has none.
    virtual const ReportDataset* mergeData(const ReportNode& control, int& row) = 0;
    // The number of the current record of the control's data, from 1; 0 when there is none.
    virtual int recordNumber(const ReportNode& control) = 0;
    virtual int carbonCopy() const = 0;
    virtual QDateTime now() const = 0;
    virtual PreparedReport& output() = 0;
    virtual void message(const QString& text) = 0;
};
