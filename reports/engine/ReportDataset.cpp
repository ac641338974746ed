/*
 * Keeps field descriptions and rows of values in memory and answers lookups by field name and by
 * row and column.
 */
#include "reports/engine/ReportDataset.h"

ReportDataset::ReportDataset(QList<Field> fields) : fields_(std::move(fields)) {
}

int ReportDataset::fieldIndex(const QString& name) const {
    const QString wanted = name.trimmed();
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_[i].name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A row out of range, a negative field or a field past the end of a short row all give a null
// QVariant.
QVariant ReportDataset::value(int row, int field) const {
    if (row < 0 || row >= rows_.size() || field < 0)
        return {};
    const QVariantList& values = rows_[row];
    return field < values.size() ? values[field] : QVariant();
}

void ReportDataset::addRow(QVariantList values) {
    rows_.append(std::move(values));
}

void ReportDataset::reopen(const QVariantMap&) {
}

void ReportDataset::reset(QList<Field> fields) {
    fields_ = std::move(fields);
    rows_.clear();
}
