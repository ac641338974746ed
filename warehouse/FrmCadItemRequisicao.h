#pragma once

#include "warehouse/ItemDocumentoWindow.h"

// One line of a requisition: the item asked, the quantity and the presumed unit value.
class TFrmCadItemRequisicao : public ItemDocumentoWindow {
    Q_OBJECT

public:
    explicit TFrmCadItemRequisicao(QWidget* parent = nullptr);
};
