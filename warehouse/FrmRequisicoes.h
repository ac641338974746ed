#pragma once

#include "core/windows/ListWindow.h"

// The current institution's requisitions, open ones first. Besides New, Change and Delete (only an open
// requisition goes), "Encerrar [F4]" closes a requisition for good.
class TFrmRequisicoes : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmRequisicoes(QWidget* parent = nullptr);

    void ToolButton3Click() override;
    // Closes the current requisition.
    void ToolButton7Click();
    // Closes the requisition with this id (also for the purchase-order window): the access check, the
    // question, the password, then the audit row and the status in one transaction. One already closed
    // is only listed again.
    void Encerrar(qint64 id);

    QToolButton* ToolButton7;

protected:
    Query query() const override;
    void newRowDefaults() override;
};
