#pragma once

#include "core/windows/EditWindow.h"

// One department of the current institution: code, name, address, contacts and the responsible
// employee, who can be picked or added on the spot.
class TFrmCadDepartamento : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadDepartamento(QWidget* parent = nullptr);

    LookupEdit& responsavel() const { return *responsavel_; }

    QLineEdit* DBEdit1;  // codigo
    QLineEdit* DBEdit2;  // descricao
    QLineEdit* DBEdit3;  // endereco
    QLineEdit* DBEdit4;  // numero
    QLineEdit* DBEdit5;  // bairro
    QLineEdit* DBEdit6;  // complemento
    QLineEdit* DBEdit7;  // cnpj
    QLineEdit* DBEdit8;  // cep
    QLineEdit* DBEdit9;  // telefone
    QLineEdit* DBEdit10; // email
    QLineEdit* Edit1;    // the responsible employee
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;

protected:
    bool validate() override;
    QString auditText() const override;
    void prepare() override;

private:
    LookupEdit* responsavel_;
};
