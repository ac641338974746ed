#pragma once

#include "core/data/ListModel.h"
#include "core/security/Acesso.h"
#include "core/ui/Icones.h"
#include "core/windows/QuickAddSource.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <functional>

class EditWindow;
class QAction;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTableView;
class QToolBar;
class QToolButton;
class LocalizaGrade;

// The list window every registry and document uses: a tool bar (New, Change, Delete, the window's own
// buttons from F4 on, Leave), a grid over the registry's list, a status bar, the "Cadastro" and
// "Relatórios" menus, the function keys, sorting by title clicks, and the New, Change and Delete of the
// rows through the registry's edit window. A registry's window sets what differs as data.
class ListWindow : public QDialog, public QuickAddSource {
    Q_OBJECT

public:
    struct Column {
        QString title;
        QString field;
        int width;
    };

    // How a row is deleted: the question, its default button, whether the password is asked again and
    // before or after the question, how the row goes, and the audit text and when it is written. The
    // audit row and the removal commit together; a removal the database refuses raises an error that
    // the user is always shown.
    struct Deletion {
        enum class Steps { QuestionThenPassword, PasswordThenQuestion, QuestionOnly };
        // Status: "status = 0"; Delete: the row is deleted; EditorRow: the edit window's editor is put on
        // the row and deletes it.
        enum class Removal { Status, Delete, EditorRow };
        QString question; // followed by the row's name in double quotes and "?", unless nameInQuestion is off
        QString nameField; // the list's column with the row's name
        bool nameInQuestion = true;
        bool yesIsDefault = true;
        Steps steps = Steps::QuestionThenPassword;
        Removal removal = Removal::Delete;
        std::function<QString(const QString& name)> auditText;
        bool auditBefore = true;
        // The access is checked before the list is looked at (a refusal even on an empty list).
        bool accessFirst = false;
        // When set, a removal the database refuses is shown as this text, two line breaks and the
        // database's own words, and the list is refreshed (instead of going to the error handler).
        std::function<QString(const QString& name)> failureText;
    };

    // Fills a list window's "Relatórios" menu when it shows (the reports, once the program has them).
    static inline std::function<void(QMenu& menu, const QString& registry)> loadReportsMenu;
    // Runs the program's fixed report of this title (a picture's print), previewed; false when the
    // program has no such report. Set by the report builder; until then no fixed report is found.
    static inline std::function<bool(const QString& title)> runReport;

    // name: the window's name ("FrmInstituicoes"); registry: the reports menu's suffix ("Instituicoes"),
    // empty for a window without a reports menu.
    ListWindow(const QString& name, const QString& caption, const QString& registry,
               QWidget* parent = nullptr);

    void setEditWindow(const QString& editWindowName) { editWindowName_ = editWindowName; }
    EditWindow& editWindow() const;
    ListModel& list() const { return *list_; }
    QTableView* grid() const { return DBGrid1; }
    // Null for a window without one.
    QMenu* reportsMenu() const { return reportsMenu_; }

    // New, Change, Delete: the buttons' handlers, also run by the menu items, the keys and other windows'
    // quick adds (New).
    virtual void ToolButton1Click();
    // New, for a look-up edit's quick-add button.
    std::optional<qint64> quickAdd() override;
    virtual void ToolButton2Click();
    virtual void ToolButton3Click();

    // Runs the list again and makes the row with this id current (0: the first row).
    void refresh(qint64 locateId = 0);
    // Runs the list's statement again with the values query() gives now (a new start date), and makes
    // the row with this id current (0: the first row).
    void reload(qint64 locateId);
    bool hasRows() const;
    qint64 currentId() const;
    QVariant currentValue(const QString& field) const;
    // Shows the model's fields of the layout in its order, with their titles, and hides the others; the
    // columns are sized to their titles and rows, the long text column taking the rest of the grid.
    // inView: the rows' widths measured on the rows in view alone.
    static void layColumns(QTableView& grid, ListModel& model, const QList<Column>& columns,
                           bool inView = false);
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
    // Runs the list's statement (on show, after a title click).
    virtual void open();
    // Runs the list's statement (open()) with the row of this id current (0: the first row). A row deep in
    // the list's order is read from its place on and stands first until the grid's first screen is drawn;
    // then the rows before it are counted and put in front of it (read when the grid shows them).
    void openOnRow(qint64 id);
    // New under the access level of this control (the windows with several kinds of new row).
    void newRow(const QString& accessControl);
    // The window's own buttons, from F4 on.
    QToolButton* addButton(const QString& objectName, const QString& caption, int functionKey,
                           std::function<void()> handler, Icones::Icone icon = Icones::Icone::Janela);
    void setColumns(const QList<Column>& columns) { columns_ = columns; }
    // The sort is remembered in section "Confir" of the settings file under key: a title click writes
    // its column there, and the list shows sorted by it (by defaultField while the key holds no column
    // of the grid) in place of the query's own order.
    void setRememberedSort(const QString& key, const QString& defaultField);
    void setDeletion(const Deletion& deletion) { deletion_ = deletion; }
    // Registries bound to the current institution refuse new rows while there is none.
    void setInstitutionBound(const QString& message) { institutionMessage_ = message; }
    void setRefusal(const QString& message) { refusal_ = message; }
    // The refusal of one button, when it differs from the window's.
    void setRefusal(const QString& button, const QString& message) { refusals_.insert(button, message); }
    // A function key that this list leaves without a command.
    void disableKey(int key);
    // The session value that follows the current row's id (0 when there is none).
    void setCurrentIdTarget(qint64& target) { currentIdTarget_ = &target; }
    // Lists that keep their own order ignore clicks on the column titles.
    void setTitleSort(bool on) { titleSort_ = on; }
    // A title click sorts by that column alone, in place of the fields already clicked and the
    // list's own order.
    void setTitleSortAlone(bool alone) { titleSortAlone_ = alone; }
    // Opens the edit window on the row (Change without its access check); a row that is gone only
    // refreshes the list.
    void editRow(qint64 id);
    // Makes the row with this id current (0 or not found: the first row), without running the list again.
    void selectId(qint64 id);
    // Values a new row starts with (code, institution...), set on the editor after it is opened empty.
    virtual void newRowDefaults() {}
    // The current row changed (id 0: none); by default the session value follows it.
    virtual void currentRowChanged(qint64 id);
    // The row to make current when the window shows (0: the first).
    virtual qint64 rowOnShow() const { return 0; }
    // A row was removed by Delete (its removal and audit row committed).
    virtual void removed(qint64 id) { Q_UNUSED(id); }
    // A letter or digit typed in the grid: the type-to-locate box, not modal, on this list.
    virtual void typeToLocate(const QString& text);

    bool checkAccess(const QString& button) const;
    // Delete's steps after its access check, on the current row.
    void deleteCurrent();
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void done(int result) override;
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
    void applyColumns(bool inView = false);
    void rowChanged();
    // Puts the rows before the row the list opened on in front of it, that row still current and in view.
    void placeRowsBefore();
    // Puts them again where they belong when other terminals inserted or deleted some since they were
    // counted.
    void placeRowsAgain();
    // Reads the rows not read yet, for a move to the list's last row (Ctrl+End).
    void readToTheEnd();
    // Places the rows as `place` does, keeping the rows in view and the current one.
    void keepingView(const std::function<ListModel::Moved()>& place);
    void scrollToRow(int row, QAbstractItemView::ScrollHint hint);
    // The row removed with its audit row: by one statement (status 0 or delete), or by the edit window's
    // editor.
    void removeByStatement(qint64 id, const QString& audit);
    void removeWithEditor(qint64 id, const QString& audit);
    bool confirmQuestion(const QString& name) const;
    bool functionKey(QKeyEvent* event);
    QString rememberedSort() const;

    QString registry_;
    QString editWindowName_;
    QList<Column> columns_;
    Deletion deletion_;
    QString institutionMessage_;
    QString refusal_ = Acesso::SemAcessoFuncao;
    QHash<QString, QString> refusals_;
    QStringList sortFields_;
    QList<std::pair<int, QToolButton*>> keys_;
    ListModel* list_;
    LocalizaGrade* localiza_;
    QMenu* reportsMenu_ = nullptr;
    QAction* ownButtonsEnd_;
    qint64* currentIdTarget_ = nullptr;
    bool titleSort_ = true;
    bool titleSortAlone_ = false;
    QString sortKey_;
    QString sortDefault_;
    // The row open() opens the list on, and whether the list opened on it (or from its start).
    qint64 openOnId_ = 0;
    bool openedOn_ = false;
    bool placing_ = false;
};
