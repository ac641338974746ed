#pragma once

#include <QStyledItemDelegate>

// The status an asset-history type gives its assets, in words: 0 "Não alterar", 1 "Ativo",
// 2 "Manutenção", 98 "Inservível", 99 "Baixado"; any other value shows its number.
class DelegateStatusHistorico : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The status codes in the order of their texts (the edit window's box).
    static const QList<int>& Codigos();
    static const QStringList& Textos();
    // The text of a stored value.
    static QString Texto(const QVariant& valor);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
