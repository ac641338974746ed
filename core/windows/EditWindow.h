#pragma once

#include "core/windows/LookupEdit.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <functional>

class Database;
class FieldBinder;
class HeadingPanel;
class QPushButton;
class QLineEdit;
class QToolButton;
class RecordEditor;

// The modal edit window of a registry: a heading, the fields bound to the registry's record editor,
// "Confirma" and "Cancela". Confirming checks the fields, writes the audit row and the record in one
// transaction, refreshes the list window that opened it and clears Cancelou; cancelling sets it. A save
// the database refuses raises an error that the user is always shown.
// Closing the window in any way drops what was not saved.
class EditWindow : public QDialog {
    Q_OBJECT

public:
    // name: "FrmCadInstituicao"; caption: "Cadastro de instituições"; table: "instituicoes".
    EditWindow(const QString& name, const QString& caption, const QString& table, QWidget* parent = nullptr);
    ~EditWindow() override;

    RecordEditor& editor() const { return *editor_; }
    FieldBinder& fields() const { return *fields_; }
    const QString& table() const { return table_; }
    // For a window that edits whichever table its caller names: the editor moves to that table.
    void setTable(const QString& table);
    // The list to refresh after a save (none for a window opened from elsewhere).
    // Called with the row's id after each successful save (the list that opened the window refreshes).
    void setOnSaved(std::function<void(qint64)> onSaved) { onSaved_ = std::move(onSaved); }

    virtual void Button1Click();
    void Button2Click();
    // Checks the fields and writes the audit row and the record in one transaction; false when a check
    // failed (the window stays as it was).
    bool save();

protected:
    // The area below the heading where the registry lays out its fields.
    QWidget* body() const { return body_; }
    // The registry's checks in its order; each failure calls fail() and answers false.
    virtual bool validate() = 0;
    // Columns the save sets itself (status, module...).
    virtual void setFixedColumns() {}
    virtual QString auditText() const = 0;
    // Registries whose saves leave no audit row (their deletions still write one).
    void setSaveAudited(bool audited) { saveAudited_ = audited; }
    // The table's name as the audit rows of the saves write it, when it differs ("Itens_requisicao").
    void setAuditTable(const QString& name) { auditTable_ = name; }
    // On show, after the fields were loaded: look-up texts, focus.
    virtual void prepare() {}
    // Inside the save's transaction, after the row was written (rows that go with it).
    virtual void afterPost() {}
    virtual void afterSave() {}
    // The unique keys of the table that the checks cover: when the database refuses the save on one of
    // them (another terminal took the value after the checks ran), the checks run again and show their
    // message instead of the database's.
    void setUniqueKeys(const QStringList& constraints) { uniqueKeys_ = constraints; }
    // The audit row holds the registry's text alone, written after the row (instead of the details of
    // the new or changed row, written before it).
    void setAuditAfterPost(bool after) { auditAfterPost_ = after; }

    // A text box named as the window's component ("DBEdit1"), in the body unless another parent is given.
    QLineEdit* lineEdit(const QString& name, QWidget* parent = nullptr);
    // A look-up's search or quick-add button; its hint says what it does ("Localizar cidade").
    QToolButton* lookupButton(const QString& name, const QString& hint, QWidget* parent = nullptr);
    // A look-up edit of the window; it is filled from the editor whenever the window shows.
    LookupEdit& addLookup(QLineEdit* edit, QToolButton* search, const LookupEdit::Definition& definition);

    // The column's text without blanks around it, stored so (the field may not have been left yet).
    QString trimmed(const QString& column);
    // Tells the window that opened this one that the row with this id was saved.
    void notifySaved(qint64 id) const {
        if (onSaved_)
            onSaved_(id);
    }
    // Shows the check's message and puts the focus on the field.
    bool fail(const QString& message, QWidget* focus) const;
    // The first column of another row matching the condition ("select nome from t where codigo = ?"),
    // leaving the row being edited out; invalid when there is none.
    QVariant findOther(const QString& select, const QVariantList& params) const;

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

    HeadingPanel* Panel1;
    QPushButton* Button1;
    QPushButton* Button2;

private:
    // Seconds a save waits for a row another terminal holds, as the postings wait.
    static constexpr int esperaBloqueio = 5;
    // The save in a transaction of its own; false (told) when another terminal held the row throughout.
    bool gravaEsperando(Database& db, const std::function<void()>& grava);
    // Ends the statements of the window's grids, and with them their transactions on the server.
    void fechaListas();

    QString table_;
    RecordEditor* editor_;
    FieldBinder* fields_;
    QWidget* body_;
    QList<LookupEdit*> lookups_;
    std::function<void(qint64)> onSaved_;
    bool saveAudited_ = true;
    QString auditTable_;
    bool auditAfterPost_ = false;
    QStringList uniqueKeys_;
};
