#pragma once

#include "core/windows/EditWindow.h"

class QCheckBox;
class QComboBox;

// One asset-history type: its description, unique over every type, the fields its entries ask for, and
// the status an entry of it gives the asset. The status box shows "Não alterar" for a value it does not
// know, and leaves that value as it is until the user picks an entry.
class TFrmCadTipoHistoricoVarudevuvu : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadTipoHistoricoVarudevuvu(QWidget* parent = nullptr);

    QLineEdit* DBEdit1;
    QCheckBox* DBCheckBox1; // validade
    QCheckBox* DBCheckBox2; // departamento
    QCheckBox* DBCheckBox3; // funcionario
    QCheckBox* DBCheckBox4; // depreciacao
    QCheckBox* DBCheckBox5; // valor
    QCheckBox* DBCheckBox6; // localizacao
    QCheckBox* DBCheckBox7; // imagens
    QComboBox* ComboBox1;

protected:
    bool validate() override;
    QString auditText() const override;
    void prepare() override;
};
