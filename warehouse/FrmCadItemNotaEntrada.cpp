/*
 * Configures the shared item-line window for lines of an incoming note in itens_nota_entrada. It
 * adds expiry, batch and location fields and moves the value row above the quantity. Picking an
 * item proposes a location from earlier entries. validate runs its own chain: the base item and
 * quantity checks, an expiry test against the note's date and a question when the item already has
 * a line in this note. That question replaces the base repeat check, whose query is left unset.
 * Button1Click shows a failed change instead of passing it on.
 */
#include "warehouse/FrmCadItemNotaEntrada.h"

#include "core/base/AppError.h"
#include "core/base/Funcoes.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/UiService.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

ItemDocumentoWindow::Texts textos() {
    ItemDocumentoWindow::Texts texts;
    texts.documentColumn = QStringLiteral("idnotaentrada");
    texts.quantityLabel = QStringLiteral("Quantidade:");
    texts.valueLabel = QStringLiteral("Valor unitário:");
    texts.noItem = QStringLiteral("Informe o item para a entrada!");
    texts.noQuantity = QStringLiteral("Informe a quantidade de unidades do item para a entrada!");
    texts.auditText = [](const QString&, const QString& descricao) {
        return QStringLiteral("Item de nota de entrada  - \"") + descricao + QLatin1Char('"');
    };
    texts.auditTable = QStringLiteral("Itens_nota_entrada");
    texts.proposesValue = false;
    return texts;
}

} // namespace

TFrmCadItemNotaEntrada::TFrmCadItemNotaEntrada(QWidget* parent)
    : ItemDocumentoWindow(QStringLiteral("FrmCadItemNotaEntrada"),
                          QStringLiteral("Cadastro de itens de nota de entrada"),
                          QStringLiteral("itens_nota_entrada"), textos(), parent) {
    DBEdit3 = lineEdit(QStringLiteral("DBEdit3"));
    DBEdit4 = lineEdit(QStringLiteral("DBEdit4"));
    DBEdit5 = lineEdit(QStringLiteral("DBEdit5"));
    fields().bind(DBEdit3, QStringLiteral("validade"), FieldBinder::Format::Date);
    fields().bind(DBEdit4, QStringLiteral("lote"));
    fields().bind(DBEdit5, QStringLiteral("localizacao"));
    // The cast and the swap assume the base body is a QGridLayout with quantity on row 2 and value
    // on row 3, labels in column 0 and fields in column 1.
    auto* grid = static_cast<QGridLayout*>(body()->layout());
    // This window asks the unit value before the quantity.
    for (int coluna : {0, 1}) {
        QWidget* quantidade = grid->itemAtPosition(2, coluna)->widget();
        QWidget* valor = grid->itemAtPosition(3, coluna)->widget();
        grid->removeWidget(quantidade);
        grid->removeWidget(valor);
        grid->addWidget(valor, 2, coluna);
        grid->addWidget(quantidade, 3, coluna);
    }
    // rowCount is read after the swap, so the three new rows go below everything the base placed.
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(QStringLiteral("Validade:"), body()), row, 0);
    grid->addWidget(DBEdit3, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Lote:"), body()), row + 1, 0);
    grid->addWidget(DBEdit4, row + 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Localização:"), body()), row + 2, 0);
    grid->addWidget(DBEdit5, row + 2, 1);
    // Each pick reruns the proposal and overwrites the location field.
    connect(&item(), &LookupEdit::picked, this, [this] { propoeLocalizacao(); });
    // The Tab order follows the swapped rows: value, then quantity, then validade, lote and
    // localização.
    setTabOrder(Edit2, DBEdit2);
    setTabOrder(DBEdit2, DBEdit1);
    setTabOrder(DBEdit1, DBEdit3);
    setTabOrder(DBEdit3, DBEdit4);
    setTabOrder(DBEdit4, DBEdit5);
}

void TFrmCadItemNotaEntrada::propoeLocalizacao() {
    const QVariant iditem = editor().value(QStringLiteral("iditem"));
    // The newest entry of the item with a non-blank location wins.
    QVariant localizacao = Database::principal().scalar(
        QStringLiteral("select first 1 localizacao from itens_nota_entrada where iditem = ? and "
                       "trim(localizacao) <> '' order by id desc"),
        {iditem});
    // With no such entry, the item's own location is used.
    if (!localizacao.isValid())
        localizacao = Database::principal().scalar(
            QStringLiteral("select localizacao from itens where id = ?"), {iditem});
    // In place of whatever was typed, as the user expects of a new item.
    DBEdit5->setText(localizacao.toString());
}

bool TFrmCadItemNotaEntrada::checkExpiry() {
    const QVariant validade = editor().value(QStringLiteral("validade"));
    // A line without an expiry date passes.
    if (validade.isNull())
        return true;
    const QDate emissao = Database::principal()
                              .scalar(QStringLiteral("select data from notas_entrada where id = ?"),
                                      {editor().value(QStringLiteral("idnotaentrada"))})
                              .toDate();
    // Example: with emission on 10/03/2024, an expiry of 11/03/2024 passes, while 10/03/2024 or
    // earlier asks. A note without a readable date passes.
    if (!emissao.isValid() || validade.toDate() > emissao)
        return true;
    const QString pergunta =
        QStringLiteral("A validade (") + validade.toDate().toString(QStringLiteral("dd/MM/yyyy")) +
        QStringLiteral(
            ") informada para o item aparentemente é igual ou inferior à data de emissão da nota de "
            "entrada (") +
        emissao.toString(QStringLiteral("dd/MM/yyyy")) +
        QStringLiteral(")! Confirma a data de validade informada?");
    // Não is the default, so pressing Enter keeps the user editing; a refusal puts focus on the
    // expiry and stops the save.
    if (UiService::instance().confirmacao(pergunta, UiService::Resposta::Nao) == UiService::Resposta::Sim)
        return true;
    DBEdit3->setFocus();
    return false;
}

bool TFrmCadItemNotaEntrada::checkRepeatedEntry() {
    // The quantity as the user writes it ("2,5", "10").
    const QVariant quantidade = findOther(
        QStringLiteral("select first 1 formata_quantidade(quantidade) from itens_nota_entrada where "
                       "idnotaentrada = ? and iditem = ?"),
        {editor().value(QStringLiteral("idnotaentrada")), editor().value(QStringLiteral("iditem"))});
    // No other line of this item in the note: nothing to ask.
    if (!quantidade.isValid())
        return true;
    // Example message: "Já houve uma entrada anterior com 2,5 unidade(s)…"; Sim is the default
    // answer.
    return UiService::instance().confirmacao(
               QStringLiteral("Já houve uma entrada anterior com ") + quantidade.toString() +
                   QStringLiteral(" unidade(s) para o item \"") + itemDescription() +
                   QStringLiteral("\" para esta mesma nota! Confirma a nova entrada?"),
               UiService::Resposta::Sim) == UiService::Resposta::Sim;
}

bool TFrmCadItemNotaEntrada::validate() {
    // && stops at the first failing check, so at most one message is shown.
    return checkItem() && checkQuantity() && checkExpiry() && checkRepeatedEntry();
}

void TFrmCadItemNotaEntrada::Button1Click() {
    // Taken before the save runs, so the choice follows the mode the user started in.
    const bool alteracao = editor().isEdit();
    try {
        ItemDocumentoWindow::Button1Click();
    } catch (const AppError& erro) {
        // Failures of a new line are rethrown unchanged.
        if (!alteracao)
            throw;
        UiService::instance().informacao(QStringLiteral("Erro ao alterar a entrada do item \"") +
                                         itemDescription() + QStringLiteral("\"!\r\n\r\n") +
                                         Funcoes::ExtraiMensagem(erro.message()));
    }
}
