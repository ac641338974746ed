#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QLineEdit;
class QToolButton;
class RecordEditor;

// A read-only edit that shows the row an editor's column refers to (a city, an institution...). Its
// search button, or a letter typed in it, opens the pick list; a row chosen there goes into the
// editor's column and its name into the edit. An optional quick-add button runs another registry's
// New and takes the row it saved.
class LookupEdit : public QObject {
    Q_OBJECT

public:
    struct Definition {
        QString column;       // the editor's reference column ("codcidade")
        QString pickList;     // the pick list's statement; its first column is the id
        QString searchColumn; // the pick list's search column ("Cidade")
        QString emptyMessage; // shown by the pick list when it has no rows
        QList<int> widths;    // the pick list's column widths, 0 hides a column
        // The row by the pick list's id (one bound value): the value for the reference column, the
        // name for the edit, then one value for each edit beside it.
        QString read;
        QList<QLineEdit*> beside; // read-only edits with the row's other values ("UF")
        QString noneText;         // shown while the reference is empty or refers to no row
        // When valid, a cancelled pick list sets the reference to it; otherwise it changes nothing.
        QVariant cancelledValue;
        bool backspace = false; // Backspace opens the pick list too (with no initial text)
        bool digits = false;    // and so do digits
        // The values of the pick list's placeholders, taken when it opens (the row's institution).
        std::function<QVariantList()> pickValues;
        // Asked before the pick list opens; false keeps it closed (it shows its own refusal).
        std::function<bool()> mayPick;
        bool typedText = true; // the key typed becomes the pick list's initial text
        // A pick list of its own in place of pickList (the items'): the id chosen, nothing when the
        // user left without a choice.
        std::function<std::optional<qint64>(const QString& typed)> picker;
    };

    LookupEdit(RecordEditor& editor, QLineEdit* edit, QToolButton* search, Definition definition,
               QObject* parent);

    // A button whose hint begins "Cadastrar": runs that list window's New and, when its edit window
    // saved, makes the new row the reference (the look-up's read must then take the row's id).
    // prepare runs first, for a list window that must be told what to add (the code tables).
    void setQuickAdd(QToolButton* button, const QString& listWindow, std::function<void()> prepare = {});

    // Fills the edits from the editor's reference (the window shows, a row was loaded).
    void display();
    // Opens the pick list with the typed text; true when a row was chosen.
    bool pick(const QString& typed = {});
    // Runs the quick add; true when a row was saved and taken.
    bool quickAdd();

Q_SIGNALS:
    // A row was chosen in the pick list, or saved by the quick add, and taken.
    void picked();
    void added();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take(const QVariant& id);
    void show(const QVariant& reference);

    RecordEditor& editor_;
    QLineEdit* edit_;
    Definition definition_;
    QString quickAddList_;
    std::function<void()> prepareQuickAdd_;
};
