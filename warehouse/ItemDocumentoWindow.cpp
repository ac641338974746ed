/*
 * Lays out an item line's fields in a grid on body(): the item lookup with its pick and quick-add
 * buttons, the read-only unit beside it, then quantity and value. The focus-in filter on the value
 * field proposes a price. validate() chains the item, quantity and repeated-item checks, and each
 * failure goes through fail() with its text and field. All wording and the repeated-item statement
 * come from Texts, so subclasses only change data or add rows.
 */
#include "warehouse/ItemDocumentoWindow.h"

#include "core/base/Decimal.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "registries/LocalizaItem.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

ItemDocumentoWindow::ItemDocumentoWindow(const QString& name, const QString& caption, const QString& table,
                                         Texts texts, QWidget* parent)
    : LinhaDocumentoWindow(name, caption, table, texts.documentColumn, parent), texts_(std::move(texts)) {
    Edit1 = lineEdit(QStringLiteral("Edit1"));
    Edit2 = lineEdit(QStringLiteral("Edit2"));
    DBEdit1 = lineEdit(QStringLiteral("DBEdit1"));
    DBEdit2 = lineEdit(QStringLiteral("DBEdit2"));
    SpeedButton1 = lookupButton(QStringLiteral("SpeedButton1"), QStringLiteral("Localizar item"));
    SpeedButton2 = lookupButton(QStringLiteral("SpeedButton2"), QStringLiteral("Cadastrar item"));
    SpeedButton2->setText(QStringLiteral("+"));
    // A window without an audit table keeps the default that EditWindow sets.
    if (!texts_.auditTable.isEmpty())
        setAuditTable(texts_.auditTable);

    fields().bind(DBEdit1, QStringLiteral("quantidade"), FieldBinder::Format::Decimal);
    fields().bind(DBEdit2, QStringLiteral("valor"), FieldBinder::Format::Decimal);
    // The filter is the only way DBEdit2Enter runs on focus.
    DBEdit2->installEventFilter(this);

    LookupEdit::Definition item;
    item.column = QStringLiteral("iditem");
    item.read = QStringLiteral("select id, descricao, unidade from itens where id = ?");
    item.beside = {Edit2};
    item.backspace = true;
    item.digits = true;
    item.picker = [this](const QString& typed) { return pickItem(typed); };
    // addLookup owns the lookup; the window keeps only a pointer to it for item().
    item_ = &addLookup(Edit1, SpeedButton1, item);
    item_->setQuickAdd(SpeedButton2, QStringLiteral("FrmItens"));

    rows_ = new QGridLayout(body());
    rows_->setContentsMargins(0, 0, 0, 0);
    addRow(QStringLiteral("Item:"), Edit1);
    // Both buttons sit on row 0, in columns 2 and 3, beside the item field.
    rows_->addWidget(SpeedButton1, 0, 2);
    rows_->addWidget(SpeedButton2, 0, 3);
    addRow(QStringLiteral("Unidade / medida:"), Edit2);
    addRow(texts_.quantityLabel, DBEdit1);
    addRow(texts_.valueLabel, DBEdit2);
    rows_->setColumnMinimumWidth(1, 320);
}

void ItemDocumentoWindow::addRow(const QString& label, QWidget* field) {
    // An empty grid still counts one row.
    const int row = rows_->count() == 0 ? 0 : rows_->rowCount();
    rows_->addWidget(new QLabel(label, body()), row, 0);
    rows_->addWidget(field, row, 1);
}

std::optional<qint64> ItemDocumentoWindow::pickItem(const QString& typed) {
    return LocalizaItem::executa(typed);
}

void ItemDocumentoWindow::prepare() {
    // A quick add works once the program has the items' windows.
    SpeedButton2->setEnabled(WindowRegistry::instance().existe(QStringLiteral("FrmItens")));
    Edit1->setFocus();
}

bool ItemDocumentoWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBEdit2 && event->type() == QEvent::FocusIn)
        DBEdit2Enter();
    // The event is passed on, so the field still takes focus normally.
    return LinhaDocumentoWindow::eventFilter(watched, event);
}

void ItemDocumentoWindow::DBEdit2Enter() {
    if (!texts_.proposesValue)
        return;
    const QVariant iditem = editor().value(QStringLiteral("iditem"));
    // Without a chosen item there is nothing to look up.
    if (iditem.toLongLong() <= 0)
        return;
    // The field may hold a value typed but not stored yet.
    const std::optional<Decimal> typed = Decimal::fromBrazilian(DBEdit2->text().trimmed());
    // Only a typed value above zero stops the proposal; an unreadable text counts as empty.
    if (typed && *typed > Decimal())
        return;
    // The latest value comes from the newest note by date, then by note id and line id, and every
    // institution's notes are searched.
    const std::optional<Decimal> latest = Decimal::fromVariant(Database::principal().scalar(
        QStringLiteral(
            "select first 1 l.valor from itens_nota_entrada l inner join notas_entrada n on "
            "n.id = l.idnotaentrada where l.iditem = ? order by n.data desc, n.id desc, l.id desc"),
        {iditem}));
    if (latest && *latest > Decimal())
        DBEdit2->setText(latest->toBrazilian(editor().scale(QStringLiteral("valor"))));
}

QString ItemDocumentoWindow::itemDescription() const {
    return Edit1->text();
}

bool ItemDocumentoWindow::checkItem() {
    return editor().value(QStringLiteral("iditem")).toLongLong() > 0 || fail(texts_.noItem, Edit1);
}

bool ItemDocumentoWindow::checkQuantity() {
    const std::optional<Decimal> quantity =
        Decimal::fromVariant(editor().value(QStringLiteral("quantidade")));
    // A null, unreadable or non-positive quantity fails.
    return (quantity && *quantity > Decimal()) || fail(texts_.noQuantity, DBEdit1);
}

bool ItemDocumentoWindow::checkRepeated() {
    // With no statement, or when findOther finds no other row for the document and item, the line
    // passes without a question.
    if (texts_.repeatedSelect.isEmpty() ||
        !findOther(texts_.repeatedSelect,
                   {editor().value(texts_.documentColumn), editor().value(QStringLiteral("iditem"))})
             .isValid())
        return true;
    if (UiService::instance().confirmacao(texts_.repeatedQuestion.arg(itemDescription()),
                                          UiService::Resposta::Nao) == UiService::Resposta::Sim)
        return true;
    // Refusing the repeat returns the focus to the item field.
    Edit1->setFocus();
    return false;
}

bool ItemDocumentoWindow::validate() {
    // The checks short-circuit in order, so a missing item is reported before the quantity is
    // checked.
    return checkItem() && checkQuantity() && checkRepeated();
}

QString ItemDocumentoWindow::auditText() const {
    // With no auditText function the text is empty.
    return texts_.auditText ? texts_.auditText(documentNumber(), itemDescription()) : QString();
}
