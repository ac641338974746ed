#pragma once

#include "warehouse/FrmCadRequisicao.h"

class QPushButton;

// One purchase order: the requisition's window with the order's texts and lines, and "Importar [F4]",
// which takes a requisition's lines into the order.
class TFrmCadCompra : public TFrmCadRequisicao {
    Q_OBJECT

public:
    explicit TFrmCadCompra(QWidget* parent = nullptr);

    // "Importar [F4]": saves the order, then takes over the lines of a requisition picked.
    void Button6Click();

private:
    QPushButton* Button6;
};
