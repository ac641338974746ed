/*
 * Sets up the purchase-order window on top of the requisition window. It supplies the line grid
 * read from citens_compra, the line delete question and audit text, the order total and the texts
 * naming the document. An added F4 button saves the order, lets the user pick a requisition,
 * imports its lines with optional linking, and reloads the grid.
 */
#include "warehouse/FrmCadCompra.h"

#include "core/base/AppError.h"
#include "core/data/RecordEditor.h"
#include "core/ui/UiService.h"
#include "warehouse/RequisicaoCompra.h"

#include <QPushButton>

namespace {

// numero is a function rather than a string, so the audit text reads the order number when a line
// is deleted, not when the window is built.
DocumentoWindow::Lines linhas(const std::function<QString()>& numero) {
    DocumentoWindow::Lines lines;
    // The group keeps the requisition's title: the lines come from requisitions.
    lines.title = QStringLiteral(" Itens da requisição: ");
    lines.select =
        QStringLiteral("select id, iditem, descricao, unidade, quantidade, valor from citens_compra "
                       "where idcompra = ? order by id");
    lines.columns = {{QStringLiteral("Descrição"), QStringLiteral("descricao"), 260},
                     {QStringLiteral("Unidade/Medida"), QStringLiteral("unidade"), 100},
                     {QStringLiteral("Quantidade"), QStringLiteral("quantidade"), 90},
                     {QStringLiteral("Valor presumido"), QStringLiteral("valor"), 110}};
    lines.moneyFields = {QStringLiteral("valor")};
    lines.window = QStringLiteral("FrmCadItemCompra");
    // Example: "Caneta" gives: Confirma a exclusão do item "Caneta"?
    lines.question = [](const QString& descricao) {
        return QStringLiteral("Confirma a exclusão do item \"") + descricao + QStringLiteral("\"?");
    };
    lines.auditText = [numero](const QString& descricao) {
        return QStringLiteral("Excluiu item de ordem de compra \"") + descricao +
               QStringLiteral("\" - Ordem de compra: ") + numero();
    };
    lines.totalSelect = QStringLiteral("select sum(quantidade*valor) from itens_compra where idcompra = ?");
    return lines;
}

} // namespace

TFrmCadCompra::TFrmCadCompra(QWidget* parent)
    : TFrmCadRequisicao(QStringLiteral("FrmCadCompra"), QStringLiteral("Cadastro de ordens de compra"),
                        QStringLiteral("compras"), linhas([this] { return numberText(); }),
                        {QStringLiteral("ordem de compra"), QStringLiteral("ccompras"),
                         QStringLiteral("UQ_COMPRAS_NUMERO")},
                        parent) {
    Button6 = addLineButton(QStringLiteral("Button6"), QStringLiteral("Importar [F4]"), Qt::Key_F4,
                            [this] { Button6Click(); });
    Button6->setToolTip(QStringLiteral("Importar itens de requisição"));
}

void TFrmCadCompra::Button6Click() {
    // The order must be stored first so editor().id() is its real id; a failed save ends the
    // import.
    if (!save())
        return;
    const auto requisicao = RequisicaoCompra::escolhe(RequisicaoCompra::NenhumaParaImportar);
    // Closing the choice without a requisition ends quietly.
    if (!requisicao)
        return;
    const qint64 id = editor().id();
    bool vincula = false;
    // Only a requisition not already tied to this order raises the question, with Sim as the
    // default; answering no imports the lines without linking.
    if (requisicao->idcompra != id)
        vincula =
            UiService::instance().confirmacao(
                QStringLiteral("ATENÇÃO: a requisição selecionada não esta vinculada a esta ordem de compra! "
                               "Gostaria de vincular a requisição selecionada como tendo sido atendida pela "
                               "ordem de compra atual?"),
                UiService::Resposta::Sim) == UiService::Resposta::Sim;
    try {
        RequisicaoCompra::importa(id, *requisicao, vincula);
    } catch (AppError& erro) {
        // The error is marked with paraUsuario and passed on, and the grid is not refreshed.
        erro.paraUsuario();
        throw;
    }
    // Reloads the grid while keeping the current line selected.
    refreshLines(currentLineId());
}
