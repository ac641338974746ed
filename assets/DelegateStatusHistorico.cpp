/*
 * Turns the stored status codes into words through two parallel static lists, and makes the view
 * draw that word in place of the number.
 */
#include "assets/DelegateStatusHistorico.h"

const QList<int>& DelegateStatusHistorico::Codigos() {
    // Index i here pairs with index i of Textos.
    static const QList<int> codigos{0, 1, 2, 98, 99};
    return codigos;
}

const QStringList& DelegateStatusHistorico::Textos() {
    static const QStringList textos{QStringLiteral("Não alterar"), QStringLiteral("Ativo"),
                                    QStringLiteral("Manutenção"), QStringLiteral("Inservível"),
                                    QStringLiteral("Baixado")};
    return textos;
}

QString DelegateStatusHistorico::Texto(const QVariant& valor) {
    // A null value gives -1 and falls back to its own text: 98 is index 3, "Inservível", while 5
    // shows "5".
    const int indice = valor.isNull() ? -1 : int(Codigos().indexOf(valor.toInt()));
    return indice >= 0 ? Textos().at(indice) : valor.toString();
}

void DelegateStatusHistorico::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = Texto(index.data(Qt::EditRole));
}
