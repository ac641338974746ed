/*
 * Configures the shared item-line window for purchase-order lines in itens_compra. It sets the
 * document column, labels, messages and a repeat check that asks before an item already on the
 * order is added again.
 */
#include "warehouse/FrmCadItemCompra.h"

namespace {

ItemDocumentoWindow::Texts textos() {
    ItemDocumentoWindow::Texts texts;
    texts.documentColumn = QStringLiteral("idcompra");
    texts.quantityLabel = QStringLiteral("Quantidade:");
    texts.noItem = QStringLiteral("Informe o item a ser adquirido!");
    texts.noQuantity = QStringLiteral("Informe a quantidade a ser adquirido!");
    texts.repeatedSelect = QStringLiteral("select id from itens_compra where idcompra = ? and iditem = ?");
    texts.repeatedQuestion = QStringLiteral(
        "O item \"%1\" já foi adicionado anteriormente a esta ordem de compra! Adicionar novamente?");
    // Example: order "15" and item "Caneta" give "Ordens de Compra 15 - Item Caneta".
    texts.auditText = [](const QString& numero, const QString& descricao) {
        return QStringLiteral("Ordens de Compra ") + numero + QStringLiteral(" - Item ") + descricao;
    };
    texts.auditTable = QStringLiteral("Itens_compra");
    return texts;
}

} // namespace

TFrmCadItemCompra::TFrmCadItemCompra(QWidget* parent)
    : ItemDocumentoWindow(QStringLiteral("FrmCadItemCompra"),
                          QStringLiteral("Cadastro de itens de ordens de compra"),
                          QStringLiteral("itens_compra"), textos(), parent) {
}
