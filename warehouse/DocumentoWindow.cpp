/*
 * The edit window of a document with lines puts the subclass's header fields above a group that
 * holds the lines' grid, the line commands and a read-only total, all set up from the Lines given
 * to the constructor. prepare() enables the commands and calls refreshLines(), which reopens the
 * grid's model for the document's id, sets the money delegates and the columns, picks the current
 * row and ends in Totaliza(). Adding or changing a line saves the header, then runs the registered
 * line window modally. That window's save callback calls refreshLines() again with the saved
 * line's id. keys_ pairs each function key with its button and is read by keyPressEvent, prepare,
 * bloqueia and addLineButton, so a button added through addLineButton follows the same keys,
 * enabling and access checks.
 */
#include "warehouse/DocumentoWindow.h"

#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Decimal.h"
#include "core/base/Funcoes.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "core/security/Acesso.h"
#include "core/ui/DelegateMoeda.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "warehouse/LinhaDocumentoWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

DocumentoWindow::DocumentoWindow(const QString& name, const QString& caption, const QString& table,
                                 const Lines& lines, QWidget* parent)
    : EditWindow(name, caption, table, parent), GroupBox1(new QGroupBox(lines.title, body())),
      DBGrid1(new QTableView(GroupBox1)),
      Button3(new QPushButton(QStringLiteral("Adicionar [F1]"), GroupBox1)),
      Button4(new QPushButton(QStringLiteral("Alterar [F2]"), GroupBox1)),
      Button5(new QPushButton(QStringLiteral("Excluir [F3]"), GroupBox1)),
      CurrencyEdit1(new QLineEdit(GroupBox1)), LabelTotal(new QLabel(lines.totalLabel, GroupBox1)),
      lines_(lines), model_(new ListModel(this)), money_(new DelegateMoeda(2, this)),
      header_(new QWidget(body())) {
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    // This delegate covers every column; refreshLines() later gives the money columns money_
    // instead.
    DBGrid1->setItemDelegate(new DelegateValor(DBGrid1));
    // The grid only shows and selects; lines are edited only through the line window.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setMinimumSize(560, 180);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button4->setObjectName(QStringLiteral("Button4"));
    Button5->setObjectName(QStringLiteral("Button5"));
    CurrencyEdit1->setObjectName(QStringLiteral("CurrencyEdit1"));
    CurrencyEdit1->setReadOnly(true);
    // ClickFocus keeps the read-only total out of the Tab order while its text can still be
    // clicked and selected.
    CurrencyEdit1->setFocusPolicy(Qt::ClickFocus);
    CurrencyEdit1->setAlignment(Qt::AlignRight);
    // These three must stay the first entries: addLineButton uses keys_.size() as the position in
    // the button row, which starts with these three buttons.
    keys_ = {{Qt::Key_F1, Button3}, {Qt::Key_F2, Button4}, {Qt::Key_F3, Button5}};
    // When they ask for an access level, their rows must be in the catalogue of functions.
    for (QPushButton* button : {Button3, Button4, Button5})
        button->setProperty("protegido", lines.lineAccess);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    buttons->addWidget(Button5);
    buttons->addStretch();
    buttons->addWidget(LabelTotal);
    buttons->addWidget(CurrencyEdit1);
    // The grid has to be item 0 and the button row item 1 of this layout, because addLineButton
    // finds the row through itemAt(1).
    auto* group = new QVBoxLayout(GroupBox1);
    group->addWidget(DBGrid1, 1);
    group->addLayout(buttons);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header_);
    layout->addWidget(GroupBox1, 1);

    connect(Button3, &QPushButton::clicked, this, &DocumentoWindow::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &DocumentoWindow::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &DocumentoWindow::Button5Click);
    // A double-click takes the same path as "Alterar", so it gets the same enabled, access and
    // empty-grid checks.
    connect(DBGrid1, &QTableView::doubleClicked, this, &DocumentoWindow::Button4Click);
}

QPushButton* DocumentoWindow::addLineButton(const QString& name, const QString& caption, Qt::Key key,
                                            std::function<void()> handler, bool protegido) {
    auto* button = new QPushButton(caption, GroupBox1);
    button->setObjectName(name);
    button->setProperty("protegido", protegido);
    // Beside the line buttons, before the total.
    auto* buttons = static_cast<QHBoxLayout*>(GroupBox1->layout()->itemAt(1)->layout());
    // With only the three standard buttons, keys_.size() is 3, so the first added button goes
    // right after "Excluir" and before the stretch. A second one goes to position 4.
    buttons->insertWidget(int(keys_.size()), button);
    keys_.append({key, button});
    // The click goes through mayRun() just as the standard commands do. A disabled button or a
    // refused access never reaches the handler.
    connect(button, &QPushButton::clicked, this, [this, button, handler = std::move(handler)] {
        if (mayRun(button))
            handler();
    });
    return button;
}

void DocumentoWindow::addHeaderRow(const QString& label, QWidget* field, QToolButton* search,
                                   QToolButton* quickAdd) {
    // The header's grid is created on the first row added, so a subclass that lays out header() in
    // its own way never gets one.
    auto* grid = qobject_cast<QGridLayout*>(header_->layout());
    if (grid == nullptr) {
        grid = new QGridLayout(header_);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setColumnMinimumWidth(1, 380);
    }
    // An empty grid still counts one row.
    const int row = grid->count() == 0 ? 0 : grid->rowCount();
    // Worked example: the first call sees count() 0 and uses row 0. The second sees count() of at
    // least 2 and rowCount() 1, so it uses row 1.
    grid->addWidget(new QLabel(label, header_), row, 0);
    grid->addWidget(field, row, 1);
    if (search != nullptr)
        grid->addWidget(search, row, 2);
    if (quickAdd != nullptr)
        grid->addWidget(quickAdd, row, 3);
}

int DocumentoWindow::casasMonetarias() {
    const QVariant casas = Database::principal().scalar(
        QStringLiteral("select decimalmonetario from configuracoes where modulo = ?"), {DM1::Modulo});
    // A missing or null setting and a negative one both give 2. A stored 4 gives 4. The settings
    // are read again on every call.
    return casas.isNull() || casas.toInt() < 0 ? 2 : casas.toInt();
}

// This undoes bloqueia(): "Confirma" and every button in keys_ are enabled again, including the
// subclass's added ones.
void DocumentoWindow::prepare() {
    Button1->setEnabled(true);
    for (const auto& [key, button] : keys_)
        button->setEnabled(true);
    refreshLines();
}

void DocumentoWindow::bloqueia(const QString& message) {
    UiService::instance().informacao(message);
    // After this, keyPressEvent and mayRun() ignore the disabled buttons, so their keys do nothing
    // either.
    Button1->setEnabled(false);
    for (const auto& [key, button] : keys_)
        button->setEnabled(false);
}

void DocumentoWindow::refreshLines(qint64 lineId) {
    // A document not stored yet has no lines.
    model_->open(Database::principal(), lines_.select, {editor().isInsert() ? 0 : editor().id()});
    // The money columns are measured with the places they show.
    money_->setCasas(casasMonetarias());
    // A money field missing from the select (fieldIndex below 0) is skipped, so it raises no
    // error.
    for (const QString& field : lines_.moneyFields)
        if (const int logical = model_->fieldIndex(field); logical >= 0)
            DBGrid1->setItemDelegateForColumn(logical, money_);
    ListWindow::layColumns(*DBGrid1, *model_, lines_.columns);
    // lineId 0, or an id no longer in the grid, selects the first row. An empty grid leaves
    // nothing selected, and the change and delete commands then return at once.
    const int row = lineId > 0 ? model_->locate(QStringLiteral("id"), lineId) : -1;
    if (row >= 0)
        DBGrid1->selectRow(row);
    else if (model_->hasRows())
        DBGrid1->selectRow(0);
    Totaliza();
}

QVariant DocumentoWindow::total() const {
    // Zero comes back without querying when there is no statement, when the document is being
    // inserted, or when its id is not above 0.
    if (lines_.totalSelect.isEmpty() || editor().isInsert() || editor().id() <= 0)
        return Decimal().toVariant();
    return Database::principal().scalar(lines_.totalSelect, {editor().id()});
}

void DocumentoWindow::Totaliza() {
    const std::optional<Decimal> value = Decimal::fromVariant(total());
    const int places = lines_.totalPlaces >= 0 ? lines_.totalPlaces : casasMonetarias();
    // A value that is missing or not above 0 shows as zero. Otherwise it is rounded to places,
    // which is totalPlaces when that is 0 or more, else the settings' places; 1234.5 with 2 places
    // shows "1234,50".
    CurrencyEdit1->setText(
        (value && *value > Decimal() ? *value : Decimal()).rounded(places).toBrazilian(places));
}

QString DocumentoWindow::totalText() const {
    return CurrencyEdit1->text();
}

QString DocumentoWindow::numberText() const {
    return editor().value(QStringLiteral("numero")).toString();
}

qint64 DocumentoWindow::currentLineId() const {
    // With no current row the value is invalid and converts to 0.
    return currentLineValue(QStringLiteral("id")).toLongLong();
}

QVariant DocumentoWindow::currentLineValue(const QString& field) const {
    const QModelIndex current = DBGrid1->currentIndex();
    return current.isValid() ? model_->value(current.row(), field) : QVariant();
}

// A disabled button is refused silently. An unprotected one runs. A protected one is checked
// against the access of its object name within this window's name, and a refusal shows
// SemAcessoFuncao.
bool DocumentoWindow::mayRun(QPushButton* button) const {
    if (!button->isEnabled())
        return false;
    if (!button->property("protegido").toBool() || Acesso::TemAcesso(button->objectName(), objectName()))
        return true;
    UiService::instance().informacao(Acesso::SemAcessoFuncao);
    return false;
}

LinhaDocumentoWindow& DocumentoWindow::lineWindow() const {
    return WindowRegistry::instance().get<LinhaDocumentoWindow>(lines_.window);
}

void DocumentoWindow::showLineWindow(LinhaDocumentoWindow& window) {
    window.setDocumento(editor().id(), numberText());
    // The callback reloads the grid with the saved line current and the total updated.
    window.setOnSaved([this](qint64 id) { refreshLines(id); });
    DM1::Cancelou = true;
    UiService::instance().executaModal(window);
}

void DocumentoWindow::Button3Click() {
    // The header is saved first so that a new document has an id for the line to refer to. A
    // failed save stops the command before the line window opens.
    if (!mayRun(Button3) || !save())
        return;
    LinhaDocumentoWindow& window = lineWindow();
    window.editor().openEmpty();
    showLineWindow(window);
}

void DocumentoWindow::Button4Click() {
    if (!mayRun(Button4) || !model_->hasRows())
        return;
    // The id is read before save(), so the line opened is the one that was selected when the
    // command ran.
    const qint64 id = currentLineId();
    if (!save())
        return;
    LinhaDocumentoWindow& window = lineWindow();
    // Another terminal may have deleted the line.
    if (!window.editor().openById(id)) {
        // The reload drops the vanished row and selects the first one.
        refreshLines();
        return;
    }
    window.editor().edit();
    showLineWindow(window);
}

// Unlike add and change, delete does not save the header first; it only asks the question, with
// the default button given by deleteYesIsDefault.
void DocumentoWindow::Button5Click() {
    if (!mayRun(Button5) || !model_->hasRows())
        return;
    const qint64 id = currentLineId();
    const QString description = currentLineValue(lines_.descriptionField).toString();
    if (UiService::instance().confirmacao(lines_.question(description), lines_.deleteYesIsDefault
                                                                            ? UiService::Resposta::Sim
                                                                            : UiService::Resposta::Nao) !=
        UiService::Resposta::Sim)
        return;
    Database& db = Database::principal();
    // The audit row and the delete stand or fall together.
    try {
        Transaction transaction(db);
        if (lines_.auditText)
            Acesso::GravaAcesso(lines_.auditText(description));
        // The table comes from the line window, so the delete hits the same table that window
        // writes.
        db.exec(QStringLiteral("delete from ") + lineWindow().table() + QStringLiteral(" where id = ?"),
                {id});
        // Whatever the subclass writes here is committed or dropped together with the delete.
        lineDeleted(id);
        transaction.commit();
    } catch (AppError& erro) {
        // With no deleteFailure text the error is marked for the user and passed up. With one, the
        // text, a blank line and the database's own message are shown, and the grid is not
        // reloaded.
        if (lines_.deleteFailure.isEmpty()) {
            erro.paraUsuario();
            throw;
        }
        UiService::instance().informacao(lines_.deleteFailure + QStringLiteral("\r\n\r\n") +
                                         Funcoes::ExtraiMensagem(erro.message()));
        return;
    }
    // No line id is given, so the first remaining row becomes current.
    refreshLines();
    if (lines_.storeAfterDelete)
        storeAsItStands();
}

// The header is stored without going through save(), so validate() is not run. A Browse record is
// put into editing first so that post() has a change to write.
void DocumentoWindow::storeAsItStands() {
    if (editor().state() == RecordEditor::State::Browse)
        editor().edit();
    if (!fields().store())
        return;
    // The id is read before post() and used to read the record back, which picks up any total the
    // database keeps.
    const qint64 id = editor().id();
    {
        Transaction transaction(Database::principal());
        editor().post();
        transaction.commit();
    }
    // If the record can't be read back, fields().load() and the total still run on whatever the
    // editor holds.
    if (editor().openById(id))
        editor().edit();
    fields().load();
    Totaliza();
}

void DocumentoWindow::keyPressEvent(QKeyEvent* event) {
    // Only a bare key counts, with the keypad flag ignored: F1 runs "Adicionar", while Shift+F1
    // goes to EditWindow.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        for (const auto& [key, button] : keys_) {
            if (key != 0 && event->key() == key) {
                // A key on a disabled command does nothing.
                if (button->isEnabled())
                    button->click();
                // A matched key returns even when its button is disabled, so EditWindow never sees
                // it.
                return;
            }
        }
    }
    EditWindow::keyPressEvent(event);
}

LookupEdit::Definition DocumentoWindow::almoxarifadoDaInstituicao() {
    LookupEdit::Definition almoxarifado;
    almoxarifado.column = QStringLiteral("idalmoxarifado");
    almoxarifado.pickList =
        QStringLiteral("select id, descricao as \"Almoxarifado\" from almoxarifados where "
                       "status=1 and idinstituicao = ? order by descricao");
    // A lambda is used so the institution id is read each time the list opens, not when the
    // definition is built.
    almoxarifado.pickValues = [] { return QVariantList{DM1::IDInstituicao}; };
    almoxarifado.emptyMessage = QStringLiteral("Não existem almoxarifados cadastrados!");
    almoxarifado.read = QStringLiteral("select id, descricao from almoxarifados where id = ?");
    almoxarifado.backspace = true;
    almoxarifado.digits = true;
    return almoxarifado;
}
