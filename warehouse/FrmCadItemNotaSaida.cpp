/*
 * Runs the line window of an outgoing note in itens_nota_saida and posts the stock issue itself
 * instead of the base save. Items are picked from the stock balances of the note's stockroom, and
 * the pick fills the value with the item's average. Button1Click checks the line and calls posta.
 * posta works out the value, tests available stock, copies the posting statement to the clipboard
 * and calls Estoque::SaidaItem. It then warns about a low minimum and reports the saved line's id.
 * A second constructor lets another window reuse all of this with its own name, caption and texts.
 */
#include "warehouse/FrmCadItemNotaSaida.h"

#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Decimal.h"
#include "core/base/Funcoes.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmLoc.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/UiService.h"
#include "registries/LocalizaItem.h"
#include "warehouse/Estoque.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSqlQuery>

namespace {

// A value that does not convert gives the default Decimal().
Decimal decimal(const QVariant& valor) {
    return Decimal::fromVariant(valor).value_or(Decimal());
}

} // namespace

ItemDocumentoWindow::Texts TFrmCadItemNotaSaida::textosSaida() {
    Texts texts;
    texts.documentColumn = QStringLiteral("idnotasaida");
    texts.quantityLabel = QStringLiteral("Quantidade:");
    texts.valueLabel = QStringLiteral("Valor:");
    texts.noItem = QStringLiteral("Informe o item a ser feita a saída!");
    texts.noQuantity = QStringLiteral("Informe a quantidade da saída!");
    // The note keeps one line per item: a new line of an item it has takes that line's place.
    texts.repeatedSelect =
        QStringLiteral("select id from itens_nota_saida where idnotasaida = ? and iditem = ?");
    texts.repeatedQuestion = QStringLiteral(
        "ATENÇÃO: o item \"%1\" já foi lançado nesta nota de saída! A quantidade informada substituirá a "
        "quantidade já lançada. Confirma?");
    texts.proposesValue = false;
    return texts;
}

TFrmCadItemNotaSaida::TFrmCadItemNotaSaida(QWidget* parent)
    : TFrmCadItemNotaSaida(QStringLiteral("FrmCadItemNotaSaida"),
                           QStringLiteral("Cadastro de itens de nota de saída"), textosSaida(), parent) {
}

TFrmCadItemNotaSaida::TFrmCadItemNotaSaida(const QString& name, const QString& caption, const Texts& texts,
                                           QWidget* parent)
    : ItemDocumentoWindow(name, caption, QStringLiteral("itens_nota_saida"), texts, parent) {
    DBEdit1->setObjectName(QStringLiteral("CurrencyEdit1"));
    DBEdit2->setObjectName(QStringLiteral("CurrencyEdit2"));
    connect(&item(), &LookupEdit::picked, this, [this] {
        // The average value the item would leave at, in the note's stockroom.
        const QVariant medio = Database::principal().scalar(
            QStringLiteral("select valormedio from csaldo_item where iditem = ? and (idalmoxarifado = ? or "
                           "idalmoxarifado is null)"),
            {editor().value(QStringLiteral("iditem")), almoxarifadoSaida()});
        // Shown with 2 decimal places in Brazilian form; the edit then goes to the quantity.
        DBEdit2->setText(decimal(medio).toBrazilian(2, true));
        DBEdit1->setFocus();
    });
}

void TFrmCadItemNotaSaida::prepare() {
    ItemDocumentoWindow::prepare();
    // The value is the item's average unless the settings let it change.
    DBEdit2->setReadOnly(!DM1::AlteraValorSaida);
    DBEdit2->setFocusPolicy(DM1::AlteraValorSaida ? Qt::StrongFocus : Qt::NoFocus);
}

std::optional<qint64> TFrmCadItemNotaSaida::pickItem(const QString& typed) {
    // The list holds the balances of the note's stockroom plus every row with idtipo 2, whatever
    // its stockroom.
    const QVariant almoxarifado = Database::principal().scalar(
        QStringLiteral("select idalmoxarifado from notas_saida where id = ?"), {documentId()});
    return TFrmLoc::escolhe(
        {QStringLiteral(
             "select iditem as id, codigo as \"Código\", descricao as \"Item\", Quantidade as "
             "\"Estoque\", codigobarras as \"Código de barras\", unidade as \"Unidade\", valormedio "
             "as \"Valor\" from csaldo_item where idalmoxarifado = ? or idtipo = 2 order by descricao"),
         {almoxarifado},
         LocalizaItem::campo(),
         QStringLiteral("Não existem itens cadastrados ou com notas de entrada registradas para este "
                        "almoxarifado!"),
         {0, 80, 250, 75, 150, 100, 100},
         {6},
         typed});
}

void TFrmCadItemNotaSaida::Button1Click() {
    // Replaces the base save: fields are stored, the item, quantity and repeat checks run, then
    // posta. Any false result leaves the window open; the window closes only after a successful
    // posting.
    if (!fields().store() || !checkItem() || !checkQuantity() || !checkRepeated() || !posta())
        return;
    DM1::Cancelou = false;
    accept();
}

bool TFrmCadItemNotaSaida::posta() {
    Database& db = Database::principal();
    const qint64 nota = documentId();
    const qint64 item = editor().value(QStringLiteral("iditem")).toLongLong();
    // On an edit this is the item the line had when loaded; on an insert it is 0. It is passed to
    // the availability test and to the stock routine.
    const qint64 anterior =
        editor().isInsert() ? 0 : editor().originalValue(QStringLiteral("iditem")).toLongLong();
    const Decimal quantidade = decimal(editor().value(QStringLiteral("quantidade")));
    const std::optional<Decimal> valor = valorSaida();
    // A refused value (the message is already shown) stops the posting.
    if (!valor)
        return false;
    const qint64 almoxarifado = almoxarifadoSaida();
    // The database tests it again under its lock.
    const std::optional<Decimal> disponivel = this->disponivel(nota, almoxarifado, item, anterior);
    // With no figure, the test is skipped. Example: with 3 available and 5 asked, the line is
    // refused and the message shows both quantities.
    if (disponivel && quantidade > *disponivel)
        return fail(QStringLiteral("Não existe estoque suficiente do item \"") + itemDescription() +
                        QStringLiteral("\" para a saida pretendida!\r\n\r\nEstoque atual: ") +
                        Estoque::textoQuantidade(*disponivel) + QStringLiteral("\r\nSaida pretendida: ") +
                        Estoque::textoQuantidade(quantidade),
                    DBEdit1);
    // The posting as a statement on the clipboard, where the users have always found it (the values
    // themselves reach the database bound).
    QGuiApplication::clipboard()->setText(
        QStringLiteral("EXECUTE PROCEDURE SP_SAIDA_ITEM (%1, %2, %3, %4, %5)")
            .arg(QString::number(anterior), QString::number(item), QString::number(nota), quantidade.toText(),
                 valor->toText()));
    try {
        // antesDaSaida receives the stock routine's LockingTransaction.
        Estoque::SaidaItem(db, anterior, item, nota, quantidade, *valor,
                           QStringLiteral("Saída de item - \"") + itemDescription() +
                               QStringLiteral("\" - Quantidade: ") + Estoque::textoQuantidade(quantidade),
                           nullptr, [this](LockingTransaction& transacao) { antesDaSaida(transacao); });
    } catch (const AppError& erro) {
        // On failure, only the extracted message is shown; no warning or save notice follows.
        UiService::instance().informacao(QStringLiteral("Erro ao efetuar a baixa do estoque!\r\n\r\n") +
                                         Funcoes::ExtraiMensagem(erro.message()));
        return false;
    }
    // Reached only after a successful posting, so it reads the updated balance.
    avisaEstoqueMinimo(almoxarifado, item);
    // The note keeps one line per item, so note plus item find the saved line's id whether it was
    // inserted or replaced.
    notifySaved(
        db.scalar(QStringLiteral("select id from itens_nota_saida where idnotasaida = ? and iditem = ?"),
                  {nota, item})
            .toLongLong());
    return true;
}

std::optional<Decimal> TFrmCadItemNotaSaida::disponivel(qint64 nota, qint64 almoxarifado, qint64 item,
                                                        qint64 anterior) const {
    Q_UNUSED(anterior);
    // anterior does not affect the figure here; only note, stockroom and item reach
    // Estoque::Disponivel.
    return Estoque::Disponivel(Database::principal(), nota, almoxarifado, item);
}

qint64 TFrmCadItemNotaSaida::almoxarifadoSaida() const {
    // A missing note or a null stockroom gives 0.
    return Database::principal()
        .scalar(QStringLiteral("select idalmoxarifado from notas_saida where id = ?"), {documentId()})
        .toLongLong();
}

std::optional<Decimal> TFrmCadItemNotaSaida::valorSaida() {
    // With changes off, the fixed Decimal(-1, 0) is returned without reading the field.
    if (!DM1::AlteraValorSaida)
        return Decimal(-1, 0);
    // Example: 12,34567 becomes 12,3457.
    const Decimal valor = decimal(editor().value(QStringLiteral("valor"))).rounded(4);
    // Zero is accepted; only a negative value is refused.
    if (valor.isNegative()) {
        fail(QStringLiteral("Informe um valor válido para a saída!"), DBEdit2);
        return std::nullopt;
    }
    return valor;
}

// Permanent goods only, at or below their minimum after the posting.
void TFrmCadItemNotaSaida::avisaEstoqueMinimo(qint64 almoxarifado, qint64 item) {
    QList<int> casas;
    // casas receives each column's decimal places, which exactValue needs to rebuild the exact
    // numbers.
    QSqlQuery linha = Database::principal().selectExact(
        QStringLiteral("select i.estoquemin, s.quantidade, i.idtipo from itens i inner join csaldo_item s on "
                       "s.iditem = i.id and s.idalmoxarifado = ? where i.id = ?"),
        {almoxarifado, item}, casas);
    // No warning is given when the item has no balance row in this stockroom, has another idtipo,
    // or has no minimum set.
    if (!linha.next() || linha.value(2).toInt() != 1 || linha.value(0).isNull())
        return;
    const Decimal minimo = decimal(Database::exactValue(linha.value(0), casas.at(0)));
    const Decimal atual = decimal(Database::exactValue(linha.value(1), casas.at(1)));
    // Equality also warns. Example: minimum 10 with 10 left warns; 11 left does not.
    if (atual <= minimo)
        UiService::instance().informacao(
            QStringLiteral("O estoque do item \"") + itemDescription() +
            QStringLiteral("\" esta abaixo do estoque mínimo desejado!\r\n\r\nEstoque "
                           "mínimo: ") +
            Estoque::textoQuantidade(minimo) + QStringLiteral("\r\nEstoque atual: ") +
            Estoque::textoQuantidade(atual));
}
