#pragma once

#include "core/windows/EditWindow.h"

class QLineEdit;
class QToolButton;

// One stockroom: its name, institution, department, responsible employee, remarks, address and phone.
class TFrmCadAlmoxarifado : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadAlmoxarifado(QWidget* parent = nullptr);

    // A name another terminal took at the same moment is refused with the name check's message.
    void Button1Click() override;

    LookupEdit& instituicao() const { return *instituicao_; }
    LookupEdit& departamento() const { return *departamento_; }
    LookupEdit& responsavel() const { return *responsavel_; }

    static const QString NomeEmUso;

protected:
    bool validate() override;
    QString auditText() const override;
    void prepare() override;

private:
    QLineEdit* campo(const QString& nome);
    QToolButton* botao(const QString& nome, const QString& dica);
    // A look-up among the institution's rows (departments, employees): refused with semInstituicao
    // while the stockroom has none.
    LookupEdit::Definition daInstituicao(const QString& semInstituicao);
    void preenchePadroes();

    QLineEdit* DBEdit1; // descricao
    QLineEdit* Edit1;   // institution
    QLineEdit* Edit2;   // department
    QLineEdit* Edit3;   // responsible employee
    QLineEdit* DBEdit2; // obs
    QLineEdit* DBEdit3; // endereco
    QLineEdit* DBEdit4; // numero
    QLineEdit* DBEdit5; // telefone
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    LookupEdit* instituicao_;
    LookupEdit* departamento_;
    LookupEdit* responsavel_;
};
