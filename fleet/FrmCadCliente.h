#pragma once

#include "registries/FrmCadFornecedor.h"

// One customer of the fleet: the supplier window on the customers' tables, with their words. The
// document is optional (an empty box is still asked whether it is a foreign one); customers belong to
// no institution.
class TFrmCadCliente : public TFrmCadFornecedor {
    Q_OBJECT

public:
    explicit TFrmCadCliente(QWidget* parent = nullptr);

    // The customers as a registry kept by the supplier windows.
    static PerfilFornecedor perfil();
};
