#include "core/ui/DelegateMoeda.h"

#include "core/base/Decimal.h"

DelegateMoeda::DelegateMoeda(int casas, QObject* parent) : DelegateValor(parent), casas_(casas) {
}

QString DelegateMoeda::texto(const QModelIndex& index) const {
    // The exact value, not the text the model shows with the column's own places.
    const std::optional<Decimal> value = Decimal::fromVariant(index.data(Qt::EditRole));
    return value ? value->rounded(casas_).toBrazilian(casas_) : QString();
}

void DelegateMoeda::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    DelegateValor::initStyleOption(option, index);
    option->text = texto(index);
}
