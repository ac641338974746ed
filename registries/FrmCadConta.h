#pragma once

#include "core/windows/EditWindow.h"
#include "registries/ContasBancarias.h"

class QCheckBox;

// One bank account of a person: the bank from the catalogue, branch, type or variation, number, and
// whether payments go preferably to it (then the owner's other accounts lose that mark). The same bank,
// branch, type and number belong to one account of anybody of the owner kind.
class TFrmCadConta : public EditWindow {
    Q_OBJECT

public:
    TFrmCadConta(const QString& name, ContasBancarias::Dono dono, QWidget* parent = nullptr);

    // The owner's name for the audit rows, set before the window shows.
    void setNomeDono(const QString& nome) { nomeDono_ = nome; }
    LookupEdit& banco() const { return *banco_; }

    QLineEdit* Edit1;   // bank
    QLineEdit* DBEdit1; // agencia
    QLineEdit* DBEdit2; // tipoconta
    QLineEdit* DBEdit3; // conta
    QCheckBox* DBCheckBox1;

protected:
    bool validate() override;
    QString auditText() const override;
    void prepare() override;
    void afterPost() override;

private:
    ContasBancarias::Dono dono_;
    QString nomeDono_;
    LookupEdit* banco_;
};
