#pragma once

#include "registries/FrmFuncionarios.h"

// The employees as the fleet program presents them: its drivers.
class TFrmFuncionariosTavon : public TFrmFuncionarios {
    Q_OBJECT

public:
    explicit TFrmFuncionariosTavon(QWidget* parent = nullptr);
};
