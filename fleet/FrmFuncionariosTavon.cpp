/*
 * The employee list window, opened under the drivers' title.
 */
#include "fleet/FrmFuncionariosTavon.h"

TFrmFuncionariosTavon::TFrmFuncionariosTavon(QWidget* parent)
    : TFrmFuncionarios(QStringLiteral("Condutores (funcionários)"), parent) {
}
