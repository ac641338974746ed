#pragma once

#include "core/windows/EditWindow.h"

class ContasBancarias;
class Imagens;
class QComboBox;
class QPlainTextEdit;
class QTabWidget;

// One employee: personal data and documents, address and phones, driving licence, the employment link
// (department, position, salary level, admission and dismissal), notes, bank accounts and pictures.
// Accounts and pictures need the employee in the database: adding an account saves a new employee first
// (Gravar without closing), a picture is refused until the employee was confirmed.
class TFrmCadFuncionario : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadFuncionario(QWidget* parent = nullptr);

    // Checks and saves the employee; true when saved. fecha: close the window afterwards; otherwise it
    // stays open on the saved row, in edit state. A deleted employee restored in its place closes the
    // window and answers false.
    bool Gravar(bool fecha);
    // "Confirma": Gravar closing the window; Cancelou is cleared only when the employee was saved.
    void Button1Click() override;

    // The code a new employee of the institution is offered: the highest, deleted employees included,
    // plus one (1 when there is none).
    static qint64 proximoCodigo(qint64 instituicao);
    // The birth date gets the shared date handling too (the asset program's).
    void setNascimentoVerificado(bool verificado) { nascimentoVerificado_ = verificado; }

    ContasBancarias& contas() const { return *contas_; }
    Imagens& imagens() const { return *imagens_; }

    QTabWidget* PageControl1;
    // Dados pessoais
    QLineEdit* DBEdit1;   // codigo
    QLineEdit* DBEdit2;   // nome
    QLineEdit* EditSexo;  // sexo, written by the keys M and F
    QLineEdit* DBEdit3;   // nascimento
    QLineEdit* DBEdit4;   // cpf
    QLineEdit* DBEdit5;   // rg
    QLineEdit* DBEdit6;   // pis
    QComboBox* ComboBox1; // estado civil
    QLineEdit* DBEdit7;   // cnh
    QLineEdit* DBEdit8;   // categoriacnh
    QLineEdit* DBEdit9;   // validadecnh
    QLineEdit* EditNaturalidade;
    QLineEdit* DBEdit10; // endereco
    QLineEdit* DBEdit11; // numero
    QLineEdit* DBEdit12; // complemento
    QLineEdit* DBEdit13; // bairro
    QLineEdit* EditCidade;
    QLineEdit* DBEdit14; // cep
    QLineEdit* DBEdit15; // telefone
    QLineEdit* DBEdit16; // celular
    QLineEdit* DBEdit17; // tipoconselho
    QLineEdit* DBEdit18; // numeroconselho
    QLineEdit* DBEdit19; // email
    // Vínculos empregatícios
    QLineEdit* DBEdit20; // admissao
    QLineEdit* DBEdit21; // docadmissao
    QLineEdit* EditDepartamento;
    QLineEdit* EditCargo;
    QLineEdit* EditNivelSalarial;
    QLineEdit* DBEdit22; // demissao
    QLineEdit* DBEdit23; // docdemissao
    // Observações
    QPlainTextEdit* DBMemo1;

protected:
    TFrmCadFuncionario(const QString& caption, QWidget* parent);

    // Between the name and the code checks: the fleet program checks its drivers' licences here. False
    // stops the save (after its own message).
    virtual bool validaCondutor() { return true; }
    // A check's message with the first page shown and the focus on the box.
    bool falha(const QString& message, QWidget* focus);

    bool validate() override;
    QString auditText() const override;
    void prepare() override;
    void afterSave() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* dadosPessoais();
    QWidget* vinculos();
    void lookups();
    void guardaCaixas();
    void saiCPF();
    bool checaCPF();
    void restaura(qint64 id);
    void verificaData(QLineEdit* campo);

    QToolButton* SpeedButton1; // department
    QToolButton* SpeedButton2; // position
    QToolButton* SpeedButton3; // salary level
    LookupEdit* departamento_;
    LookupEdit* cargo_;
    LookupEdit* nivelSalarial_;
    ContasBancarias* contas_;
    Imagens* imagens_;
    bool nascimentoVerificado_ = false;
    bool restaurado_ = false;
};
