#pragma once

#include "registries/FrmCadConta.h"

// A bank account of a customer.
class TFrmCadContaCliente : public TFrmCadConta {
    Q_OBJECT

public:
    explicit TFrmCadContaCliente(QWidget* parent = nullptr);

    // The customers as owners of accounts.
    static ContasBancarias::Dono dono();
};
