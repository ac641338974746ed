/*
 * Right-aligns every cell by changing only the alignment after the base class has filled the style
 * option.
 */
#include "core/ui/DelegateDireita.h"

void DelegateDireita::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Assigning replaces the whole alignment, so vertical centring is set again here.
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}
