#pragma once

#include <QStyledItemDelegate>

// A grid column whose texts read as numbers ("12.345 Km"): right-aligned.
class DelegateDireita : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
