#pragma once

#include "core/Acesso.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <functional>

class EditWindow;
class ListModel;
class QAction;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTableView;
class QToolBar;
class QToolButton;

// The list window every registry and document uses: a tool bar (New, Change, Delete, the window's own
// buttons from F4 on, Leave), a grid over the registry's list, a status bar, the "Cadastro" and
// "Relatórios" menus, the function keys, sorting by title clicks, and the New, Change and Delete of the
// rows through the registry's edit window. A registry's window sets what differs as data.
class ListWindow : public QDialog {
    Q_OBJECT

public:
    struct Column {
        QString title;
        QString field;
        int width;
    };

    // How a row is deleted: the question, its default button, whether the password is asked again and
    // before or after the question, how the row goes, and the audit text and when it is written.
    struct Deletion {
        enum class Steps { QuestionThenPassword, PasswordThenQuestion, QuestionOnly };
        enum class Removal { Status, Delete };
        QString question;  // followed by the row's name in double quotes and "?"
        QString nameField; // the list's column with the row's name
        bool yesIsDefault = true;
        Steps steps = Steps::QuestionThenPassword;
        Removal removal = Removal::Delete;
        std::function<QString(const QString& name)> auditText;
        bool auditBefore = true;
    };

    // name: the window's name ("FrmInstituicoes"); registry: the menu's suffix ("Instituicoes").
    ListWindow(const QString& name, const QString& caption, const QString& registry, QWidget* parent = nullptr);
    ~ListWindow() override;

    void setEditWindow(const QString& editWindowName) { editWindowName_ = editWindowName; }
    EditWindow& editWindow() const;
    ListModel& list() const { return *list_; }
    QTableView* grid() const { return DBGrid1; }
    QMenu* reportsMenu() const { return reportsMenu_; }

    // New, Change, Delete: the buttons' handlers, also run by the menu items and the keys.
    virtual void ToolButton1Click();
    virtual void ToolButton2Click();
    virtual void ToolButton3Click();

    // Runs the list again and makes the row with this id current (0: the first row).
    void refresh(qint64 locateId = 0);
    bool hasRows() const;
    qint64 currentId() const;
    QVariant currentValue(const QString& field) const;
    // The fields the list is sorted by, the last clicked first.
    const QStringList& sortFields() const { return sortFields_; }
    void sortBy(const QString& field);

protected:
    // The list's statement without "order by", with its values, and its own order.
    struct Query {
        QString select;
        QVariantList params;
        QString order;
    };
    virtual Query query() const = 0;
    // The window's own buttons, from F4 on.
    QToolButton* addButton(const QString& objectName, const QString& caption, int functionKey,
                           std::function<void()> handler);
    void setColumns(const QList<Column>& columns) { columns_ = columns; }
    void setDeletion(const Deletion& deletion) { deletion_ = deletion; }
    // Registries bound to the current institution refuse new rows while there is none.
    void setInstitutionBound(const QString& message) { institutionMessage_ = message; }
    void setRefusal(const QString& message) { refusal_ = message; }
    // Values a new row starts with (code, institution...), set on the editor after it is opened empty.
    virtual void newRowDefaults() {}
    // The current row changed: the registry's session value follows it.
    virtual void currentRowChanged(qint64 id) { Q_UNUSED(id); }
    // A letter or digit typed in the grid.
    virtual void typeToLocate(const QString& text);

    bool checkAccess(const QString& button) const;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QToolBar* ToolBar1;
    QToolButton* ToolButton1;
    QToolButton* ToolButton2;
    QToolButton* ToolButton3;
    QToolButton* ToolButton5;
    QTableView* DBGrid1;
    QStatusBar* StatusBar1;
    QMenuBar* MainMenu1;
    QAction* Novo1;
    QAction* Alterar1;
    QAction* Excluir1;
    QAction* Sair1;

private:
    void open();
    void applyColumns();
    void rowChanged();
    void remove();
    bool confirmQuestion(const QString& name) const;

    QString registry_;
    QString editWindowName_;
    QList<Column> columns_;
    Deletion deletion_;
    QString institutionMessage_;
    QString refusal_ = Acesso::SemAcessoFuncao;
    QStringList sortFields_;
    QList<std::pair<int, QToolButton*>> keys_;
    ListModel* list_;
    QMenu* reportsMenu_;
    QAction* ownButtonsEnd_;
};
