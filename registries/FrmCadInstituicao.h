#pragma once

#include "core/windows/EditWindow.h"

class QLineEdit;
class QToolButton;

// One institution: its codes, names, address, contacts, city and judicial district (comarca).
class TFrmCadInstituicao : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadInstituicao(QWidget* parent = nullptr);

    LookupEdit& cidade() const { return *cidade_; }
    LookupEdit& comarca() const { return *comarca_; }

Q_SIGNALS:
    // The institution saved became the current one: the main window's institution panel shows this.
    void instituicaoSelecionada(const QString& painel);

protected:
    bool validate() override;
    void setFixedColumns() override;
    QString auditText() const override;
    void prepare() override;
    void afterSave() override;

private:
    LookupEdit* cidadeLookup(QLineEdit* edit, QToolButton* busca, QLineEdit* uf, const QString& coluna);
    void formataDocumento();

    QLineEdit* DBEdit0;  // codigo
    QLineEdit* DBEdit1;  // razao
    QLineEdit* DBEdit2;  // nome
    QLineEdit* DBEdit3;  // cnpj
    QLineEdit* Edit1;    // city
    QLineEdit* Edit2;    // its UF
    QLineEdit* DBEdit4;  // endereco
    QLineEdit* DBEdit5;  // numero
    QLineEdit* DBEdit6;  // complemento
    QLineEdit* DBEdit7;  // bairro
    QLineEdit* DBEdit8;  // cep
    QLineEdit* DBEdit9;  // telefone
    QLineEdit* DBEdit10; // fax
    QLineEdit* DBEdit11; // email
    QLineEdit* DBEdit12; // site
    QLineEdit* Edit3;    // comarca
    QLineEdit* Edit4;    // its UF
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    LookupEdit* cidade_;
    LookupEdit* comarca_;
};
