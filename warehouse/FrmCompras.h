#pragma once

#include "core/windows/ListWindow.h"

// The purchase orders of the current institution, and the buyer's commands on requisitions: a new
// order made from one, refusing one, closing one.
class TFrmCompras : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmCompras(QWidget* parent = nullptr);

    // Delete refuses an order that is no longer open before asking anything.
    void ToolButton3Click() override;
    // Closes the current order.
    void ToolButton7Click();
    // A new order from a requisition (the tool button and the menu item).
    void Importarrequisio1Click();
    void Encerrarrequisio1Click();
    void Recusarrequisio1Click();

    QToolButton* ToolButton6;
    QToolButton* ToolButton7;
    QMenu* Editar1;
    QAction* Importarrequisio1;
    QAction* Encerrarrequisio1;
    QAction* Recusarrequisio1;
    // The grid's right-click menu: a copy of "Editar", rebuilt on each show.
    QMenu* PopupMenu1;

    static const QString NaoExclui;

protected:
    Query query() const override;
    void newRowDefaults() override;
    void showEvent(QShowEvent* event) override;
};
