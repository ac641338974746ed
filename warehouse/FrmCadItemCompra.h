#pragma once

#include "warehouse/ItemDocumentoWindow.h"

// One line of a purchase order: the item to buy, its quantity and presumed unit value.
class TFrmCadItemCompra : public ItemDocumentoWindow {
    Q_OBJECT

public:
    explicit TFrmCadItemCompra(QWidget* parent = nullptr);
};
