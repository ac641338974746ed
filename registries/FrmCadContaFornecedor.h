#pragma once

#include "registries/FrmCadConta.h"

// A bank account of a supplier.
class TFrmCadContaFornecedor : public TFrmCadConta {
    Q_OBJECT

public:
    explicit TFrmCadContaFornecedor(QWidget* parent = nullptr);

    // The suppliers as owners of accounts.
    static ContasBancarias::Dono dono();
};
