#pragma once

#include "warehouse/LinhaDocumentoWindow.h"

#include <functional>
#include <optional>

class QGridLayout;
class QLineEdit;
class QToolButton;

// The window of one line of a document (DocumentoWindow): "Item:" picked from the items' pick list
// ("Localizar item") or added there ("Cadastrar item"), its "Unidade / medida:" (read-only, skipped by
// Tab), the quantity (DBEdit1) and the unit value (DBEdit2). Confirming checks the item, the quantity
// and a repeated item (asked, No as default), then writes the audit row and the line in one transaction.
//
// A subclass gives its texts and statements (Texts) and the table. Windows with more fields add them to
// body() below the rows laid out here, extend validate() (calling the checks of this class), or replace the
// save.
class ItemDocumentoWindow : public LinhaDocumentoWindow {
    Q_OBJECT

public:
    struct Texts {
        QString documentColumn; // the line's document: "idrequisicao"
        QString quantityLabel;  // "Quantidade solicitada:"
        QString valueLabel = QStringLiteral("Val. uni. presumido:");
        QString noItem;     // "Informe o item a ser requisitado!"
        QString noQuantity; // "Informe a quantidade a ser requisitada!"
        // Another line of the document with the item: two bound values, the document's id and the item's.
        // Empty: an item may repeat without a question.
        QString repeatedSelect;
        QString repeatedQuestion; // %1: the item's description
        std::function<QString(const QString& number, const QString& description)> auditText;
        QString auditTable; // "Itens_requisicao"
        // Entering an empty or zero unit value proposes the item's latest incoming unit value.
        bool proposesValue = true;
    };

    ItemDocumentoWindow(const QString& name, const QString& caption, const QString& table, Texts texts,
                        QWidget* parent = nullptr);

    const Texts& texts() const { return texts_; }

    LookupEdit& item() const { return *item_; }
    // Proposes the item's latest incoming unit value (by note date, every institution's notes) when the
    // value is empty or not above 0; a value already there stays.
    void DBEdit2Enter();

protected:
    bool validate() override;
    QString auditText() const override;
    void prepare() override;
    // The item's pick list, opened with the key typed: the item chosen, nothing when the user left
    // without a choice. By default the active items (LocalizaItem); a window that picks among other
    // rows (stock of a stockroom) gives the item of the row chosen.
    virtual std::optional<qint64> pickItem(const QString& typed);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // A labelled field below the rows laid out here (lot, expiry...).
    void addRow(const QString& label, QWidget* field);

    bool checkItem();
    bool checkQuantity();
    // True when the item is not on another line of the document, or the user adds it again.
    bool checkRepeated();
    QString itemDescription() const;

    QLineEdit* Edit1;   // item
    QLineEdit* Edit2;   // unit
    QLineEdit* DBEdit1; // quantidade
    QLineEdit* DBEdit2; // valor
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;

private:
    Texts texts_;
    QGridLayout* rows_;
    LookupEdit* item_;
};
