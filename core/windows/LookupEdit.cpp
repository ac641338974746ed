/*
 * Ties a read-only edit to a reference column of a RecordEditor. Keys typed in the edit, the
 * search button or a caller run pick, which asks definition_.picker or opens the registry's FrmLoc
 * modally. Either way the chosen id goes through take, which writes the column and then redraws
 * the edits through show. quickAdd gets the id from the named registry window instead.
 */
#include "core/windows/LookupEdit.h"

#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmLoc.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/QuickAddSource.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>

LookupEdit::LookupEdit(RecordEditor& editor, QLineEdit* edit, QToolButton* search, Definition definition,
                       QObject* parent)
    : QObject(parent), editor_(editor), edit_(edit), definition_(std::move(definition)) {
    edit_->setReadOnly(true);
    edit_->installEventFilter(this);
    for (QLineEdit* beside : definition_.beside) {
        beside->setReadOnly(true);
        // ClickFocus keeps Tab from stopping on the beside edits.
        beside->setFocusPolicy(Qt::ClickFocus);
    }
    if (search != nullptr)
        connect(search, &QToolButton::clicked, this, [this] { pick(); });
}

void LookupEdit::setQuickAdd(QToolButton* button, const QString& listWindow, std::function<void()> prepare) {
    quickAddList_ = listWindow;
    prepareQuickAdd_ = std::move(prepare);
    connect(button, &QToolButton::clicked, this, [this] { quickAdd(); });
}

void LookupEdit::display() {
    show(editor_.value(definition_.column));
}

void LookupEdit::show(const QVariant& reference) {
    QSqlQuery row;
    // A null reference runs no query. When read gives id, name and UF, the edit gets the name and
    // beside[0] gets the UF, from column i + 2.
    const bool found =
        !reference.isNull() && (row = Database::principal().exec(definition_.read, {reference})).next();
    edit_->setText(found ? row.value(1).toString() : definition_.noneText);
    for (int i = 0; i < definition_.beside.size(); ++i)
        definition_.beside.at(i)->setText(found ? row.value(i + 2).toString() : QString());
}

void LookupEdit::take(const QVariant& id) {
    QSqlQuery row = Database::principal().exec(definition_.read, {id});
    // A pick list may offer a row of its own (the users' "Todas"): its id is the reference as it is.
    editor_.setValue(definition_.column, row.next() ? row.value(0) : id);
    show(editor_.value(definition_.column));
}

bool LookupEdit::pick(const QString& typed) {
    // When mayPick answers false, pick returns false without opening anything or touching the
    // column.
    if (definition_.mayPick && !definition_.mayPick())
        return false;
    if (definition_.picker) {
        const std::optional<qint64> id = definition_.picker(typed);
        if (!id)
            return false;
        take(*id);
        Q_EMIT picked();
        return true;
    }
    auto& loc = WindowRegistry::instance().get<TFrmLoc>(QStringLiteral("FrmLoc"));
    // Cancelou is set before the modal run, so only a choice that clears it counts as taken.
    DM1::Cancelou = true;
    loc.SQL = definition_.pickList;
    loc.Parametros = definition_.pickValues ? definition_.pickValues() : QVariantList();
    loc.Campo = definition_.searchColumn;
    loc.MensagemVazia = definition_.emptyMessage;
    loc.TextoInicial = typed;
    // Widths beyond ColunasLoc's count are ignored.
    for (int i = 0; i < definition_.widths.size() && i < int(DM1::ColunasLoc.size()); ++i)
        DM1::ColunasLoc[std::size_t(i)].largura = definition_.widths.at(i);
    UiService::instance().executaModal(loc);
    if (DM1::Cancelou) {
        // A cancel with a cancelledValue still returns false and emits nothing.
        if (definition_.cancelledValue.isValid())
            take(definition_.cancelledValue);
        return false;
    }
    take(loc.IDSelecionado);
    Q_EMIT picked();
    return true;
}

bool LookupEdit::quickAdd() {
    auto* source = dynamic_cast<QuickAddSource*>(&WindowRegistry::instance().janela(quickAddList_));
    // The named window must implement QuickAddSource; otherwise an AppError names it.
    if (source == nullptr)
        throw AppError(QStringLiteral("Janela sem inclusão rápida: ") + quickAddList_);
    if (prepareQuickAdd_)
        prepareQuickAdd_();
    const std::optional<qint64> id = source->quickAdd();
    if (!id)
        return false;
    take(*id);
    Q_EMIT added();
    return true;
}

bool LookupEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_ || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl and Alt combinations stay with the edit and are not handled here.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString text = key->text();
    const bool letter = text.size() == 1 && text.at(0).isLetter();
    const bool digit = definition_.digits && text.size() == 1 && text.at(0).isDigit();
    if (letter || digit) {
        // The key is eaten either way, so the read-only edit never sees it.
        pick(definition_.typedText ? text : QString());
        return true;
    }
    if (definition_.backspace && key->key() == Qt::Key_Backspace) {
        pick();
        return true;
    }
    // Other keys, such as Tab or arrows, reach the edit.
    return false;
}
