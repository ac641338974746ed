/*
 * The supplier list window, built on the profile that TFrmCadCliente::perfil() returns.
 */
#include "fleet/FrmClientes.h"

#include "fleet/FrmCadCliente.h"

TFrmClientes::TFrmClientes(QWidget* parent) : TFrmFornecedores(TFrmCadCliente::perfil(), parent) {
}
