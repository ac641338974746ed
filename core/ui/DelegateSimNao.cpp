#include "core/ui/DelegateSimNao.h"

#include "core/base/Booleano.h"

QString DelegateSimNao::texto(const QModelIndex& index) const {
    return Booleano::verdadeiro(index.data(Qt::EditRole)) ? QStringLiteral("Sim") : QStringLiteral("Não");
}

void DelegateSimNao::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // A null flag has no text of its own, and shows "Não" too.
    option->features |= QStyleOptionViewItem::HasDisplay;
    option->text = texto(index);
}
