/*
 * Builds the requisition line window by handing the shared item-line base its texts: the document
 * column, the prompts for a missing item or quantity, the repeated-item query and question, and
 * the audit entry. The base window does the work; only the wording and the table differ for a
 * requisition.
 */
#include "warehouse/FrmCadItemRequisicao.h"

namespace {

ItemDocumentoWindow::Texts textos() {
    ItemDocumentoWindow::Texts texts;
    texts.documentColumn = QStringLiteral("idrequisicao");
    texts.quantityLabel = QStringLiteral("Quantidade solicitada:");
    texts.noItem = QStringLiteral("Informe o item a ser requisitado!");
    texts.noQuantity = QStringLiteral("Informe a quantidade a ser requisitada!");
    // The placeholders take the requisition and the item, in that order; a row found means the
    // item is already on this requisition, and repeatedQuestion then asks whether to add it again,
    // with %1 filled with the item's text.
    texts.repeatedSelect =
        QStringLiteral("select id from itens_requisicao where idrequisicao = ? and iditem = ?");
    texts.repeatedQuestion = QStringLiteral(
        "O item \"%1\" já foi adicionado anteriormente a esta requisição! Adicionar novamente?");
    texts.auditText = [](const QString& numero, const QString& descricao) {
        return QStringLiteral("Requisição ") + numero + QStringLiteral(" - Item ") + descricao;
    };
    texts.auditTable = QStringLiteral("Itens_requisicao");
    return texts;
}

} // namespace

TFrmCadItemRequisicao::TFrmCadItemRequisicao(QWidget* parent)
    : ItemDocumentoWindow(QStringLiteral("FrmCadItemRequisicao"),
                          QStringLiteral("Cadastro de itens de requisição"),
                          QStringLiteral("itens_requisicao"), textos(), parent) {
}
