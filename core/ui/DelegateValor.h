#pragma once

#include <QStyledItemDelegate>

// Shows a grid's values as the rest of the system writes them, whatever the machine's locale: decimals
// with "," (a NUMERIC column's quantities and values), dates dd/mm/yyyy.
class DelegateValor : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override;
};
