#pragma once

#include "core/app/Form1.h"

// The main window of Mirel: its tool buttons and menus on the shared main window.
class TForm1Mirel : public TForm1 {
    Q_OBJECT

public:
    explicit TForm1Mirel(QWidget* parent = nullptr);

    // Everything the program has the windows for; the pop-up of "Compras [F5]" with its two items.
    void HabilitaTudo() override;
    // "Compras [F5]": the pop-up menu with purchase orders and requisitions, just below the button.
    void ToolButton10Click();

    QAction* Almoxarifados1;
    QAction* Notasdeentrada1;
    QAction* Notasdesada1;
    QAction* Ordensdecompra1;
    QAction* Requisies1;
    QMenu* PopupMenu1;
    QAction* Ordensdecompra2;
    QAction* Requisies2;
    QToolButton* ToolButton4;
    QToolButton* ToolButton2; // Fornecedores
    QToolButton* ToolButton3; // Itens
    QToolButton* ToolButton10;
    QToolButton* ToolButton7;
    QToolButton* ToolButton8;

private:
    void comandosAlmoxarifado();
};
