#pragma once

#include <QStyledItemDelegate>

// Shows a grid column of "True"/"False" flags as "Sim" (true in any letter case) or "Não" (anything
// else, null included).
class DelegateSimNao : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text shown for the cell.
    QString texto(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
