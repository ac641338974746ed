#pragma once

#include "core/app/Form1.h"

// The main window of Varudevuvu: its tool buttons and menus on the shared main window.
class TForm1Varudevuvu : public TForm1 {
    Q_OBJECT

public:
    explicit TForm1Varudevuvu(QWidget* parent = nullptr);

    QAction* Histrico1;
    QAction* Patrimnio1;
    QAction* iposdehistricodepatrimnio1;
    QToolButton* ToolButton4;  // Instituições
    QToolButton* ToolButton10; // Departamentos
    QToolButton* ToolButton2;  // Fornecedores
    QToolButton* ToolButton7;  // Roduvidiro
    QToolButton* ToolButton8;  // Histórico

private:
    void comandosRoduvidiro();
};
