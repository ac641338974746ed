#pragma once

#include "core/windows/EditWindow.h"
#include "core/windows/ListWindow.h"

#include <functional>

class DelegateMoeda;
class LinhaDocumentoWindow;
class ListModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

// The edit window of a document with lines (requisition, purchase order, incoming or outgoing note):
// the header's fields, laid out by the subclass in header(), and below them a group with the lines'
// grid, "Adicionar [F1]" (Button3), "Alterar [F2]" (Button4), "Excluir [F3]" (Button5) and the
// read-only total ("Valor total:").
//
// A subclass:
// - gives its Lines to this constructor: the group's title, the statement of the grid, the name of the
//   line window (a LinhaDocumentoWindow in the window registry), the delete question and audit text,
//   and the total's statement;
// - lays out its header fields in header() and checks them in validate(), as any edit window;
// - overrides prepare() (calling this one first) for its look-up texts, calls bloqueia() when the
//   document may no longer change, and puts the focus where it starts.
// Each line is written at once by its own window (a LinhaDocumentoWindow), so adding or changing a line
// first saves the header without closing: a new document is then in the database and lines refer to it.
class DocumentoWindow : public EditWindow {
    Q_OBJECT

public:
    struct Lines {
        QString title;  // " Itens da requisição: "
        QString select; // the grid's rows, with their id; one bound value, the document's id
        QList<ListWindow::Column> columns;
        QStringList moneyFields; // columns shown as money, with the settings' places ("valor")
        QString window;          // the line window: "FrmCadItemRequisicao"
        QString descriptionField = QStringLiteral("descricao");      // the grid's column naming a line
        std::function<QString(const QString& description)> question; // asked before a line is deleted
        bool deleteYesIsDefault = false;                             // the question's default button
        // The delete's audit row; none when empty.
        std::function<QString(const QString& description)> auditText;
        // When set, a delete the database refuses is shown as this text, two line breaks and the
        // database's own words, and the lines stay as they were.
        QString deleteFailure;
        // The total: one bound value, the document's id ("select sum(quantidade*valor) ... = ?", or the
        // column the database keeps). Empty when the subclass overrides total().
        QString totalSelect;
        // "Adicionar", "Alterar" and "Excluir" ask for their access levels (a note's line commands
        // do not; the window's own buttons always do).
        bool lineAccess = true;
        // After a line is deleted the header is stored as it stands, without the save's checks, and
        // read again (a note's total is the database's).
        bool storeAfterDelete = false;
        QString totalLabel = QStringLiteral("Valor total:");
        // The total's decimal places; -1: the places of money in the settings.
        int totalPlaces = -1;
    };

    DocumentoWindow(const QString& name, const QString& caption, const QString& table, const Lines& lines,
                    QWidget* parent = nullptr);

    // The line commands, also run by F1 to F3 and a double-click in the grid. A command whose button is
    // disabled does nothing; otherwise it asks for the access to its button first.
    virtual void Button3Click();
    virtual void Button4Click();
    virtual void Button5Click();

    // The document may no longer change: shows the message and disables "Confirma", the line buttons
    // and the subclass's own ones.
    void bloqueia(const QString& message);
    // Lists the lines again, making this one current (0: the first), and shows the total.
    virtual void refreshLines(qint64 lineId = 0);
    void Totaliza();

    ListModel& lineModel() const { return *model_; }
    QTableView* grid() const { return DBGrid1; }
    qint64 currentLineId() const;
    QVariant currentLineValue(const QString& field) const;
    // The text the total shows ("1234,50").
    QString totalText() const;

    // Decimal places of money in the settings row of the program (2 when it has none).
    static int casasMonetarias();

protected:
    // The look-up of the document's stockroom: the active stockrooms of the current institution,
    // searched by a letter, a digit or Backspace.
    static LookupEdit::Definition almoxarifadoDaInstituicao();
    // Where the subclass lays out its header fields.
    QWidget* header() const { return header_; }
    // The next labelled row of the header's grid, with the field's search and quick-add buttons.
    void addHeaderRow(const QString& label, QWidget* field, QToolButton* search = nullptr,
                      QToolButton* quickAdd = nullptr);
    // The document's number as the line window's texts name it ("Requisição 12 - Item ...").
    virtual QString numberText() const;
    // The document's total; by default from lines.totalSelect, 0 for a document not stored yet or a sum
    // that is empty or not above 0.
    virtual QVariant total() const;
    // Inside the delete's transaction, after the line went (the lines left renumbered).
    virtual void lineDeleted(qint64 lineId) { Q_UNUSED(lineId); }
    // A button of the subclass beside the line buttons ("Importar [F4]", Button6): its key (none when 0)
    // presses it, it asks for the access to its name first (unless protegido is false), and bloqueia()
    // disables it.
    QPushButton* addLineButton(const QString& name, const QString& caption, Qt::Key key,
                               std::function<void()> handler, bool protegido = true);
    // Enables the commands, lists the lines and shows the total.
    void prepare() override;
    void keyPressEvent(QKeyEvent* event) override;

    QGroupBox* GroupBox1;
    QTableView* DBGrid1;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QLineEdit* CurrencyEdit1; // the total
    QLabel* LabelTotal;

private:
    bool mayRun(QPushButton* button) const;
    void storeAsItStands();
    LinhaDocumentoWindow& lineWindow() const;
    void showLineWindow(LinhaDocumentoWindow& window);

    Lines lines_;
    ListModel* model_;
    DelegateMoeda* money_;
    QWidget* header_;
    QList<std::pair<Qt::Key, QPushButton*>> keys_;
};
