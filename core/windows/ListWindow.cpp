/*
 * Builds a list dialog whose grid shows a ListModel filled from the statement a subclass gives
 * through query(). Showing the dialog opens the list, possibly starting at one row's id, and
 * hiding it closes the model. The tool buttons, menu items, function keys and a double click all
 * lead to ToolButton1Click, ToolButton2Click and ToolButton3Click. These check access and then
 * open the edit window modally or run the configured deletion steps. A list opened on a row is
 * read from that row onward; after the grid's first paint, keepingView puts the earlier rows in
 * front of it and moves the current and top rows by the same count. Title clicks put a field at
 * the front of sortFields_, store it in the settings file when a key is set, and reload the list
 * on the current id.
 */
#include "core/windows/ListWindow.h"

#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/base/IniFile.h"
#include "core/data/CampoLista.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/LockingTransaction.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/ui/Icones.h"
#include "core/ui/LarguraColunas.h"
#include "core/ui/TeclasJanela.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/EditWindow.h"
#include "core/windows/LocalizaGrade.h"

#include <QAction>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A date column is never narrower than its dates, whatever the layout says and the font draws.
int layoutWidth(const QTableView& grid, const QSqlField& field, int logical, int width) {
    // Fields that CampoLista::data rejects keep the layout's width unchanged.
    if (!CampoLista::data(field))
        return width;
    // The result is the larger of the layout's width and LarguraColunas::larguraData, which is
    // told whether the field is a QDateTime rather than a plain date.
    return std::max(
        width, LarguraColunas::larguraData(grid, logical, field.metaType().id() == QMetaType::QDateTime));
}

// The button is parented to the bar but not placed on it: the caller places it with addWidget or
// insertWidget.
QToolButton* makeButton(QToolBar* bar, const QString& objectName, const QString& caption,
                        Icones::Icone icon) {
    auto* button = new QToolButton(bar);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumWidth(90);
    Icones::aplica(button, icon);
    return button;
}

// Adds the item to the menu, so the caller only connects it.
QAction* makeItem(QMenu* menu, const QString& objectName, const QString& caption, Icones::Icone icon) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(objectName);
    Icones::aplica(item, icon);
    return item;
}

} // namespace

ListWindow::ListWindow(const QString& name, const QString& caption, const QString& registry, QWidget* parent)
    : QDialog(parent), ToolBar1(new QToolBar(this)), DBGrid1(new QTableView(this)),
      StatusBar1(new QStatusBar(this)), MainMenu1(new QMenuBar(this)), registry_(registry),
      list_(new ListModel(this)), localiza_(new LocalizaGrade(this)) {
    setObjectName(name);
    // When the model reports that its count of earlier rows no longer holds, they are placed again
    // while the view is kept.
    connect(list_, &ListModel::rowsMiscounted, this, &ListWindow::placeRowsAgain);
    setWindowTitle(caption);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolButton1 = makeButton(ToolBar1, QStringLiteral("ToolButton1"), QStringLiteral("      Novo [F1]      "),
                             Icones::Icone::Novo);
    ToolButton2 = makeButton(ToolBar1, QStringLiteral("ToolButton2"), QStringLiteral("Alterar [F2]"),
                             Icones::Icone::Alterar);
    ToolButton3 = makeButton(ToolBar1, QStringLiteral("ToolButton3"), QStringLiteral("Excluir [F3]"),
                             Icones::Icone::Excluir);
    for (QToolButton* button : {ToolButton1, ToolButton2, ToolButton3})
        ToolBar1->addWidget(button);
    // ownButtonsEnd_ marks where addButton inserts, so a window's own buttons land after Delete
    // and before the two separators and Leave.
    ownButtonsEnd_ = ToolBar1->addSeparator();
    ToolBar1->addSeparator();
    ToolButton5 = makeButton(ToolBar1, QStringLiteral("ToolButton5"), QStringLiteral("Sair [ESC]"),
                             Icones::Icone::Sair);
    ToolBar1->addWidget(ToolButton5);
    // New, Change and Delete ask for an access level: their rows must be in the catalogue of functions.
    for (QToolButton* button : {ToolButton1, ToolButton2, ToolButton3})
        button->setProperty("protegido", true);
    // functionKey looks keys up in this list in order; addButton appends to it and disableKey
    // removes from it.
    keys_ = {{Qt::Key_F1, ToolButton1}, {Qt::Key_F2, ToolButton2}, {Qt::Key_F3, ToolButton3}};

    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* cadastro = MainMenu1->addMenu(QStringLiteral("Cadastro"));
    Novo1 = makeItem(cadastro, QStringLiteral("Novo1"), QStringLiteral("Novo"), Icones::Icone::Novo);
    Alterar1 =
        makeItem(cadastro, QStringLiteral("Alterar1"), QStringLiteral("Alterar"), Icones::Icone::Alterar);
    Excluir1 =
        makeItem(cadastro, QStringLiteral("Excluir1"), QStringLiteral("Excluir"), Icones::Icone::Excluir);
    cadastro->addSeparator();
    Sair1 = makeItem(cadastro, QStringLiteral("Sair1"), QStringLiteral("Sair"), Icones::Icone::Sair);
    // A window with no registry gets no "Relatórios" menu and reportsMenu_ stays null; otherwise
    // the menu's name is "Menu" plus the registry, e.g. "MenuInstituicoes".
    if (!registry.isEmpty()) {
        reportsMenu_ = MainMenu1->addMenu(QStringLiteral("Relatórios"));
        reportsMenu_->setObjectName(QStringLiteral("Menu") + registry);
    }

    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(list_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Each row is the font's height plus 6 pixels.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    QPalette colours = DBGrid1->palette();
    colours.setColor(QPalette::Highlight, QColor(0, 0, 255));
    colours.setColor(QPalette::HighlightedText, Qt::white);
    // The inactive highlight is set to the same blue, so the current row stays marked while the
    // grid has no focus.
    colours.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0, 0, 255));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    DBGrid1->setPalette(colours);
    // The grid is filtered for key presses and its viewport for paints, which trigger the counting
    // of earlier rows.
    DBGrid1->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);
    TeclasJanela::instala(this, [this](QKeyEvent* event) { return functionKey(event); });
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(ToolBar1);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(StatusBar1);
    resize(800, 500);

    connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(); });
    connect(ToolButton3, &QToolButton::clicked, this, [this] { ToolButton3Click(); });
    connect(ToolButton5, &QToolButton::clicked, this, &QDialog::close);
    connect(Novo1, &QAction::triggered, this, [this] { ToolButton1Click(); });
    connect(Alterar1, &QAction::triggered, this, [this] { ToolButton2Click(); });
    connect(Excluir1, &QAction::triggered, this, [this] { ToolButton3Click(); });
    connect(Sair1, &QAction::triggered, this, &QDialog::close);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { ToolButton2Click(); });
    // The header gives the statement's column, whatever place the grid shows it in.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        if (!titleSort_)
            return;
        // Only layout columns can be sorted; the first column whose field maps to the clicked
        // section is used, and a section outside the layout does nothing.
        for (const Column& column : columns_)
            if (list_->fieldIndex(column.field) == logical)
                return sortBy(column.field);
    });
}

QToolButton* ListWindow::addButton(const QString& objectName, const QString& caption, int functionKey,
                                   std::function<void()> handler, Icones::Icone icon) {
    QToolButton* button = makeButton(ToolBar1, objectName, caption, icon);
    // While the separator is on the bar, the button goes just before it; otherwise a null target
    // appends it at the end.
    ToolBar1->insertWidget(ownButtonsEnd_->associatedObjects().isEmpty() ? nullptr : ownButtonsEnd_, button);
    connect(button, &QToolButton::clicked, this, std::move(handler));
    // When the key is already listed, the earlier entry still wins, because functionKey stops at
    // the first match.
    keys_.append({functionKey, button});
    return button;
}

EditWindow& ListWindow::editWindow() const {
    // The edit window is looked up by name on every call, so setEditWindow must run before any
    // New, Change or Delete.
    return WindowRegistry::instance().get<EditWindow>(editWindowName_);
}

bool ListWindow::checkAccess(const QString& button) const {
    // Access is checked against the button's name within this window's name. A refusal shows that
    // button's own message when one is set, and the window's message otherwise.
    if (Acesso::TemAcesso(button, objectName()))
        return true;
    UiService::instance().informacao(refusals_.value(button, refusal_));
    return false;
}

void ListWindow::disableKey(int key) {
    // Removes every entry for the key, including any added by addButton.
    keys_.removeIf([key](const auto& entry) { return entry.first == key; });
}

void ListWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show, such as the window system restoring the window, leaves the list as it
    // is.
    if (event->spontaneous())
        return;
    openOnRow(rowOnShow());
    // The hook runs on every non-spontaneous show, so it is called again each time the window
    // opens.
    if (loadReportsMenu && reportsMenu_ != nullptr)
        loadReportsMenu(*reportsMenu_, registry_);
}

void ListWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A closed list holds no statement and no transaction on the server: they end as it closes, not as
    // it opens again.
    if (!event->spontaneous())
        list_->close();
}

void ListWindow::setRememberedSort(const QString& key, const QString& defaultField) {
    sortKey_ = key;
    sortDefault_ = defaultField;
}

// Example: the file holds " NOME " and a column's field is "nome". After trimming, the
// case-insensitive match returns "nome", the grid's own spelling. If nothing matches, sortDefault_
// is returned.
QString ListWindow::rememberedSort() const {
    // The settings file is edited by hand too: only a column of the grid reaches the statement.
    const QString field =
        IniFile(DM1::arquivoIni()).readString(QStringLiteral("Confir"), sortKey_, sortDefault_).trimmed();
    for (const Column& column : columns_)
        if (column.field.compare(field, Qt::CaseInsensitive) == 0)
            return column.field;
    return sortDefault_;
}

void ListWindow::open() {
    const Query q = query();
    QStringList order = sortFields_;
    // With a remembered sort, the stored column replaces the query's own order.
    const QString own = sortKey_.isEmpty() ? q.order : rememberedSort();
    // Example: sortFields_ {"data"} and own "nome" give "data, nome". With titleSortAlone_ and a
    // clicked field present, own is left out.
    if (!own.isEmpty() && !order.contains(own, Qt::CaseInsensitive) && !(titleSortAlone_ && !order.isEmpty()))
        order << own;
    const QString orderBy = order.join(QStringLiteral(", "));
    // Opening on a row is tried only for an id above 0. openOn takes the order separately, and
    // when it returns false the list is opened from its start.
    openedOn_ = openOnId_ > 0 && list_->openOn(Database::principal(), q.select, orderBy, q.params, openOnId_);
    // Opened on a row, the columns are sized to the rows from that row on, once it is in view.
    if (!openedOn_) {
        list_->open(Database::principal(),
                    order.isEmpty() ? q.select : q.select + QStringLiteral(" order by ") + orderBy, q.params);
        applyColumns();
    }
    // open() runs on every show and sort, and UniqueConnection keeps the slot from being connected
    // more than once.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ListWindow::rowChanged,
            Qt::UniqueConnection);
}

void ListWindow::applyColumns(bool inView) {
    layColumns(*DBGrid1, *list_, columns_, inView);
}

void ListWindow::layColumns(QTableView& grid, ListModel& model, const QList<Column>& columns, bool inView) {
    // Hiding everything first leaves only the layout's fields visible, including when the
    // statement returns extra columns such as id.
    for (int i = 0; i < model.columnCount(); ++i)
        grid.setColumnHidden(i, true);
    // The grid shows the layout's columns in its order, whatever the statement's order.
    QHeaderView* header = grid.horizontalHeader();
    QList<LarguraColunas::Coluna> widths;
    for (int visual = 0; visual < columns.size(); ++visual) {
        const Column& column = columns.at(visual);
        const int logical = model.fieldIndex(column.field);
        // A layout field that the statement lacks is skipped.
        if (logical < 0)
            continue;
        model.setHeaderData(logical, Qt::Horizontal, column.title);
        grid.setColumnHidden(logical, false);
        header->moveSection(header->visualIndex(logical), visual);
        widths.append({logical, layoutWidth(grid, model.field(logical), logical, column.width)});
    }
    // The sizing helper is created once as the grid's direct child and reused on each layout.
    auto* sizes = grid.findChild<LarguraColunas*>(QString(), Qt::FindDirectChildrenOnly);
    if (sizes == nullptr)
        sizes = new LarguraColunas(&grid);
    sizes->ajusta(widths, inView);
}

void ListWindow::sortBy(const QString& field) {
    // The clicked field goes in front of the fields the list is already sorted by, once.
    if (titleSortAlone_)
        sortFields_.clear();
    // Example: sortFields_ {"nome","data"} and a click on "data" give {"data","nome"}.
    sortFields_.removeAll(field);
    sortFields_.prepend(field);
    if (!sortKey_.isEmpty()) {
        IniFile ini(DM1::arquivoIni());
        ini.writeString(QStringLiteral("Confir"), sortKey_, field);
        ini.save();
    }
    // Reloading keeps the current row by its id, not by its position.
    reload(currentId());
}

void ListWindow::reload(qint64 locateId) {
    openOnRow(locateId);
    // What runs next may read the list: it is whole.
    placeRowsBefore();
}

void ListWindow::openOnRow(qint64 id) {
    // openOnId_ is set only for this call and reset afterwards, so a later plain open() starts
    // from the beginning.
    openOnId_ = id;
    openedOn_ = false;
    open();
    openOnId_ = 0;
    if (!openedOn_)
        return selectId(id);
    // The row stands first, at the top of the grid, until the rows before it are counted: the rows after
    // it are the ones read.
    DBGrid1->selectRow(0);
    DBGrid1->doItemsLayout();
    scrollToRow(0, QAbstractItemView::PositionAtTop);
    // Widths are measured on the rows in view, because the earlier rows are not there yet.
    applyColumns(true);
    // Called directly, so currentRowChanged gets the id whether or not the selection emitted a
    // change.
    rowChanged();
}

void ListWindow::scrollToRow(int row, QAbstractItemView::ScrollHint hint) {
    // The grid scrolls to a cell it shows: a hidden column's (the id's) is ignored.
    DBGrid1->scrollTo(list_->index(row, DBGrid1->horizontalHeader()->logicalIndexAt(0)), hint);
}

void ListWindow::placeRowsBefore() {
    if (!list_->rowsBeforePending())
        return;
    // Example: 40 earlier rows placed at 0 move the current row from 0 to 40, and the top row from
    // 0 to 40.
    keepingView([this] {
        const int before = list_->placeRowsBefore();
        return ListModel::Moved{0, before};
    });
}

void ListWindow::readToTheEnd() {
    // The grid's own move goes to the last row read so far: the list is read whole first.
    placeRowsBefore();
    // Reads the remaining rows in batches until the model reports none left.
    while (list_->canFetchMore())
        list_->fetchMore();
}

void ListWindow::placeRowsAgain() {
    // No reply from the model is treated as nothing moved, so the view is left alone.
    keepingView([this] { return list_->placeRowsAgain().value_or(ListModel::Moved{0, 0}); });
}

void ListWindow::keepingView(const std::function<ListModel::Moved()>& place) {
    const int current = DBGrid1->currentIndex().row();
    // rowAt gives -1 on an empty grid, and the result is clamped to 0.
    const int top = qMax(DBGrid1->rowAt(0), 0);
    placing_ = true;
    // placing_ silences rowChanged while rows move under the selection; the guard clears it even
    // when place() throws.
    const auto placed = qScopeGuard([this] { placing_ = false; });
    const ListModel::Moved moved = place();
    if (moved.by == 0)
        return;
    // The same rows stay in view, the same one current.
    const auto after = [&moved](int row) { return row >= moved.from ? qMax(row + moved.by, 0) : row; };
    if (current >= 0)
        DBGrid1->selectRow(after(current));
    DBGrid1->doItemsLayout();
    scrollToRow(after(top), QAbstractItemView::PositionAtTop);
}

void ListWindow::done(int result) {
    // Clearing the clicked fields makes the next show sort by the remembered or the query's own
    // order.
    sortFields_.clear();
    QDialog::done(result);
}

void ListWindow::refresh(qint64 locateId) {
    list_->refresh();
    // The model is reset, so the column layout is applied again before the row is located.
    applyColumns();
    selectId(locateId);
}

void ListWindow::selectId(qint64 id) {
    const int row = id > 0 ? list_->locate(QStringLiteral("id"), id) : -1;
    if (row >= 0) {
        DBGrid1->selectRow(row);
        scrollToRow(row, QAbstractItemView::EnsureVisible);
    } else if (hasRows())
        DBGrid1->selectRow(0);
    // Runs even when nothing is found, so an empty list passes id 0 on.
    rowChanged();
}

bool ListWindow::hasRows() const {
    return list_->hasRows();
}

qint64 ListWindow::currentId() const {
    // No current index gives an invalid QVariant, and so 0.
    return currentValue(QStringLiteral("id")).toLongLong();
}

QVariant ListWindow::currentValue(const QString& field) const {
    const QModelIndex current = DBGrid1->currentIndex();
    return current.isValid() ? list_->value(current.row(), field) : QVariant();
}

void ListWindow::rowChanged() {
    // The rows before the current one put in front of it: the same row.
    if (placing_)
        return;
    const qint64 id = currentId();
    // Ids of 0 or below are reported as 0, meaning no row.
    currentRowChanged(id > 0 ? id : 0);
}

void ListWindow::currentRowChanged(qint64 id) {
    if (currentIdTarget_ != nullptr)
        *currentIdTarget_ = id;
}

void ListWindow::ToolButton1Click() {
    newRow(QStringLiteral("ToolButton1"));
}

void ListWindow::newRow(const QString& button) {
    if (!checkAccess(button))
        return;
    // A window bound to an institution refuses New while DM1::IDInstituicao is 0 or below.
    if (!institutionMessage_.isEmpty() && DM1::IDInstituicao <= 0) {
        UiService::instance().informacao(institutionMessage_);
        return;
    }
    EditWindow& edit = editWindow();
    edit.editor().openEmpty();
    // Defaults go after openEmpty, so they land on the fresh empty row.
    newRowDefaults();
    // After a save the list is refreshed on the saved id, but only while this window is still
    // shown.
    edit.setOnSaved([this](qint64 id) {
        if (isVisible())
            refresh(id);
    });
    UiService::instance().executaModal(edit);
}

void ListWindow::ToolButton2Click() {
    // An empty list returns before the access check, so no refusal is shown there.
    if (!hasRows() || !checkAccess(QStringLiteral("ToolButton2")))
        return;
    editRow(currentId());
}

void ListWindow::editRow(qint64 id) {
    EditWindow& edit = editWindow();
    // If the row cannot be opened, the list is refreshed without opening the editor.
    if (!edit.editor().openById(id)) {
        refresh();
        return;
    }
    edit.editor().edit();
    edit.setOnSaved([this](qint64 saved) {
        if (isVisible())
            refresh(saved);
    });
    UiService::instance().executaModal(edit);
}

std::optional<qint64> ListWindow::quickAdd() {
    // Cancelou is set before New, so anything that leaves it true, including a refused access,
    // gives no id.
    DM1::Cancelou = true;
    ToolButton1Click();
    if (DM1::Cancelou)
        return std::nullopt;
    return editWindow().editor().id();
}

bool ListWindow::confirmQuestion(const QString& name) const {
    // Example: question "Delete " and name "North" ask `Delete "North"?`; the default button
    // follows yesIsDefault.
    const auto answer = UiService::instance().confirmacao(
        deletion_.nameInQuestion ? deletion_.question + QLatin1Char('"') + name + QStringLiteral("\"?")
                                 : deletion_.question,
        deletion_.yesIsDefault ? UiService::Resposta::Sim : UiService::Resposta::Nao);
    return answer == UiService::Resposta::Sim;
}

void ListWindow::ToolButton3Click() {
    // accessFirst decides which refusal an empty list gives: the access message, or silence.
    if (deletion_.accessFirst ? !checkAccess(QStringLiteral("ToolButton3")) || !hasRows()
                              : !hasRows() || !checkAccess(QStringLiteral("ToolButton3")))
        return;
    deleteCurrent();
}

void ListWindow::deleteCurrent() {
    // The id and name are taken before any dialog can change the current row.
    const qint64 id = currentId();
    const QString name = currentValue(deletion_.nameField).toString();
    using Steps = Deletion::Steps;
    // QuestionOnly matches neither step, so no password is asked.
    if (deletion_.steps == Steps::PasswordThenQuestion && !TFrmConfirmaSenha::Confirma())
        return;
    if (!confirmQuestion(name))
        return;
    if (deletion_.steps == Steps::QuestionThenPassword && !TFrmConfirmaSenha::Confirma())
        return;
    const QString audit = deletion_.auditText ? deletion_.auditText(name) : QString();
    try {
        if (deletion_.removal == Deletion::Removal::EditorRow)
            removeWithEditor(id, audit);
        else
            removeByStatement(id, audit);
    } catch (AppError& erro) {
        // Without failureText the error is marked for the user and rethrown; removed() and the
        // refresh are skipped.
        if (!deletion_.failureText) {
            erro.paraUsuario();
            throw;
        }
        UiService::instance().informacao(deletion_.failureText(name) + QStringLiteral("\r\n\r\n") +
                                         Funcoes::ExtraiMensagem(erro.message()));
        refresh();
        return;
    }
    // removed() runs only after a removal that raised no error, and before the list is reloaded.
    removed(id);
    refresh();
}

void ListWindow::removeByStatement(qint64 id, const QString& audit) {
    // The table named by the edit window's editor is the one written to.
    const QString table = editWindow().editor().table();
    const QString sql =
        deletion_.removal == Deletion::Removal::Status
            ? QStringLiteral("update ") + table + QStringLiteral(" set status = 0 where id = ?")
            : QStringLiteral("delete from ") + table + QStringLiteral(" where id = ?");
    // The audit row and the removal stand or fall together, in the transaction of the writes terminals
    // contend for: a removal that waited for another terminal's posting runs again and then passes or
    // meets the database's own refusal, never a conflict.
    LockingTransaction::run(Database::principal(), [&](LockingTransaction& transaction) {
        if (deletion_.auditBefore)
            Acesso::GravaAcesso(transaction, audit);
        transaction.exec(sql, {id});
        if (!deletion_.auditBefore)
            Acesso::GravaAcesso(transaction, audit);
    });
}

void ListWindow::removeWithEditor(qint64 id, const QString& audit) {
    RecordEditor& editor = editWindow().editor();
    // The audit and the editor's removal share this transaction, which commits only when nothing
    // before it throws.
    Transaction transaction(Database::principal());
    if (deletion_.auditBefore)
        Acesso::GravaAcesso(audit);
    if (editor.openById(id))
        editor.remove();
    if (!deletion_.auditBefore)
        Acesso::GravaAcesso(audit);
    transaction.commit();
}

void ListWindow::typeToLocate(const QString& text) {
    localiza_->abre(DBGrid1, list_, text);
}

bool ListWindow::functionKey(QKeyEvent* event) {
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (event->key() == Qt::Key_Escape) {
        // Escape first closes an open type-to-locate box; only when none is open does it reject
        // the dialog.
        if (!localiza_->fecha())
            reject();
        return true;
    }
    for (const auto& [key, button] : keys_) {
        // A listed key counts as handled even when its button is disabled, so it does not pass on.
        if (event->key() == key) {
            if (button->isEnabled())
                button->click();
            return true;
        }
    }
    return false;
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event) {
    // Opened on a row, the rows before it are counted once its first screen is drawn.
    if (watched == DBGrid1->viewport() && event->type() == QEvent::Paint && list_->rowsBeforePending())
        QMetaObject::invokeMethod(this, &ListWindow::placeRowsBefore, Qt::QueuedConnection);
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // An open search takes the key first.
        if (localiza_->continua(DBGrid1, key))
            return true;
        // Ctrl+Delete is swallowed and the grid never sees it.
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier))
            return true;
        if (key->key() == Qt::Key_End && (key->modifiers() & Qt::ControlModifier)) {
            // The last row in the same column: the grid's own move also goes to the last column,
            // taking the names out of view. Taken first: placing the rows before moves the current one.
            const QModelIndex atual = DBGrid1->currentIndex();
            readToTheEnd();
            const QAbstractItemModel* modelo = DBGrid1->model();
            // With no current cell, the key falls through to the grid's own handling once the list
            // has been read.
            if (atual.isValid() && modelo->rowCount() > 0) {
                DBGrid1->setCurrentIndex(modelo->index(modelo->rowCount() - 1, atual.column()));
                return true;
            }
        }
        const QString text = key->text();
        // A single letter or digit without Ctrl or Alt starts type-to-locate, and the grid never
        // receives it.
        if (text.size() == 1 && text.at(0).isLetterOrNumber() &&
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
            // A search goes through the whole list.
            placeRowsBefore();
            typeToLocate(text);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
