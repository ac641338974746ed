#pragma once

#include "registries/FrmFornecedores.h"

// The fleet's customers, shared by every institution: the supplier list on the customers' tables. Its
// New is also the quick add of the history's customer pick.
class TFrmClientes : public TFrmFornecedores {
    Q_OBJECT

public:
    explicit TFrmClientes(QWidget* parent = nullptr);
};
