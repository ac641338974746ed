#pragma once

#include "registries/FrmCadConta.h"

// A bank account of an employee.
class TFrmCadContaFuncionario : public TFrmCadConta {
    Q_OBJECT

public:
    explicit TFrmCadContaFuncionario(QWidget* parent = nullptr);

    // The employees as owners of accounts.
    static ContasBancarias::Dono dono();
};
