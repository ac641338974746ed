/*
 * Adapts the outgoing-note item window to the stock lines of a vehicle history entry. The pick
 * list keys each row by stockroom and item, and the chosen item's stockroom is remembered. prepare
 * and pickItem both set the shared almoxarifadoItem_ and servico_ state, and almoxarifadoSaida,
 * valorSaida and antesDaSaida read it when the line is written. Only a service lets the user type
 * its value; any other item returns -1 from valorSaida. antesDaSaida writes the chosen stockroom
 * onto the note inside the caller's locking transaction.
 */
#include "fleet/FrmCadItensHistorico.h"

#include "core/data/Database.h"
#include "core/data/LockingTransaction.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmLoc.h"
#include "warehouse/Estoque.h"

#include <QLineEdit>
#include <QSqlQuery>

namespace {

// A pick-list key: the stockroom (1 for a service, which has none) times ten million plus the item.
constexpr qint64 chave = 10000000;

// Starts from the base window's outgoing texts and replaces only the empty-item message and the
// repeated-item question; the caller fills the question's %1.
ItemDocumentoWindow::Texts textos() {
    ItemDocumentoWindow::Texts texts = TFrmCadItemNotaSaida::textosSaida();
    texts.noItem = QStringLiteral("Informe o item a ser dada a saída!");
    texts.repeatedQuestion = QStringLiteral(
        "ATENÇÃO: o item \"%1\" já foi lançado neste histórico! A quantidade informada substituirá a "
        "quantidade já lançada. Confirma?");
    return texts;
}

} // namespace

TFrmCadItensHistorico::TFrmCadItensHistorico(QWidget* parent)
    : TFrmCadItemNotaSaida(QStringLiteral("FrmCadItensHistorico"),
                           QStringLiteral("Cadastro de itens de histórico"), textos(), parent) {
}

// Reads the stockroom from the stored note row on every call, so it sees what antesDaSaida wrote;
// a null column converts to 0.
qint64 TFrmCadItensHistorico::almoxarifadoNota() const {
    return Database::principal()
        .scalar(QStringLiteral("select idalmoxarifado from notas_saida where id = ?"), {documentId()})
        .toLongLong();
}

void TFrmCadItensHistorico::defineServico(bool servico) {
    // Only a service's value field can be edited and reached by focus; any other item is read-only
    // and skipped, since valorSaida ignores its value.
    servico_ = servico;
    DBEdit2->setReadOnly(!servico);
    DBEdit2->setFocusPolicy(servico ? Qt::StrongFocus : Qt::NoFocus);
}

void TFrmCadItensHistorico::prepare() {
    TFrmCadItemNotaSaida::prepare();
    const qint64 idItem = editor().value(QStringLiteral("iditem")).toLongLong();
    // For an existing line this rebuilds the state pickItem would have set. A type 2 item is a
    // service with no stockroom, any other item takes the note's stockroom, and with no item yet
    // (id 0) both stay cleared.
    almoxarifadoItem_ = 0;
    const bool servico =
        idItem > 0 && Database::principal()
                              .scalar(QStringLiteral("select idtipo from itens where id = ?"), {idItem})
                              .toInt() == 2;
    if (idItem > 0 && !servico)
        almoxarifadoItem_ = almoxarifadoNota();
    defineServico(servico);
}

std::optional<qint64> TFrmCadItensHistorico::pickItem(const QString& typed) {
    const qint64 almoxarifado = almoxarifadoNota();
    const QString sql = QStringLiteral(
        "select (coalesce(idalmoxarifado,1)*10000000)+iditem as id, codigo as \"Código\", descricao as "
        "\"Item\", unidade as \"Unidade\", cast(valormedio as numeric(15,2)) as \"Valor\", Quantidade as "
        "\"Estoque\", almoxarifado as \"Almoxarifado\" from csaldo_item where ((quantidade>=0.01) or "
        "idtipo=2)");
    // When the note has a stockroom, the list is narrowed to it plus rows with no stockroom;
    // otherwise every row shows. The zero width hides the packed id column.
    const std::optional<qint64> escolhido = TFrmLoc::escolhe(
        {almoxarifado > 0 ? sql + QStringLiteral(" and (idalmoxarifado = ? or idalmoxarifado is null)") : sql,
         almoxarifado > 0 ? QVariantList{almoxarifado} : QVariantList{},
         QStringLiteral("Item"),
         QStringLiteral("Não existem itens com saudo disponível para saídas!"),
         {0, 100, 200, 100, 120, 120, 200},
         {4},
         typed});
    if (!escolhido)
        return std::nullopt;
    // Unpacks the key: stockroom 3 and item 42 give 30000042, and 30000042 / 10000000 = 3,
    // 30000042 % 10000000 = 42. A service packed with stockroom 1 still matches through the
    // is-null branch.
    QSqlQuery linha = Database::principal().exec(
        QStringLiteral("select idalmoxarifado, iditem, idtipo from csaldo_item where (idalmoxarifado = ? or "
                       "idalmoxarifado is null) and iditem = ?"),
        {*escolhido / chave, *escolhido % chave});
    // A key with no matching row counts as no choice.
    if (!linha.next())
        return std::nullopt;
    // Stores the row's real stockroom, so a service's null gives 0 rather than the 1 used in its
    // key.
    almoxarifadoItem_ = linha.value(0).toLongLong();
    defineServico(linha.value(2).toInt() == 2);
    return linha.value(1).toLongLong();
}

qint64 TFrmCadItensHistorico::almoxarifadoSaida() const {
    // A service (0) falls back to the note's own stockroom.
    return almoxarifadoItem_ > 0 ? almoxarifadoItem_ : almoxarifadoNota();
}

std::optional<Decimal> TFrmCadItensHistorico::valorSaida() {
    if (!servico_)
        return Decimal(-1, 0);
    // A missing or unreadable value counts as zero, rounded to four places; zero passes and only a
    // negative value is refused.
    const Decimal valor =
        Decimal::fromVariant(editor().value(QStringLiteral("valor"))).value_or(Decimal()).rounded(4);
    if (valor.isNegative()) {
        fail(QStringLiteral("Informe um valor válido para a saída!"), DBEdit2);
        return std::nullopt;
    }
    return valor;
}

void TFrmCadItensHistorico::antesDaSaida(LockingTransaction& transacao) {
    // Only a stocked item rewrites the note's stockroom, and the where clause skips the write when
    // the note already holds that stockroom.
    if (almoxarifadoItem_ > 0)
        transacao.exec(
            QStringLiteral("update notas_saida set idalmoxarifado = ? where id = ? and idalmoxarifado <> ?"),
            {almoxarifadoItem_, documentId(), almoxarifadoItem_});
}
