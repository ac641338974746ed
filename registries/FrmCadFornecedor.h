#pragma once

#include "core/windows/EditWindow.h"
#include "registries/PerfilFornecedor.h"

class ContasBancarias;

class QComboBox;
class QPlainTextEdit;
class QTabWidget;

// One supplier: company and trade name, tax document (CNPJ, CPF or a foreign document), address and
// contacts, supplier type, the responsible person, notes and bank accounts. A new supplier that carries
// a deleted supplier's document may bring that supplier back instead. The same window keeps the
// registries kept as the suppliers are (the fleet program's customers), each by its profile.
class TFrmCadFornecedor : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadFornecedor(QWidget* parent = nullptr);

    // Checks and saves the supplier; true when saved. fecha: close the window afterwards; otherwise it
    // stays open on the saved row, in edit state. A deleted supplier restored in its place closes the
    // window and answers false.
    bool Gravar(bool fecha);
    // "Confirma": Gravar closing the window; Cancelou is cleared only when the supplier was saved.
    void Button1Click() override;

    LookupEdit& tipo() const { return *tipo_; }
    LookupEdit& cidade() const { return *cidade_; }
    LookupEdit& cidadeResponsavel() const { return *cidadeResponsavel_; }

    QTabWidget* PageControl1;
    // Dados gerais
    QLineEdit* DBEdit1; // datacadastro
    QLineEdit* DBEdit2; // codigo
    QLineEdit* EditTipo;
    QToolButton* SpeedButton1; // Localizar tipo de fornecedor
    QToolButton* SpeedButton2; // Cadastrar tipo de fornecedor
    QLineEdit* DBEdit3;        // razao
    QLineEdit* DBEdit4;        // nome
    QLineEdit* DBEdit5;        // cnpj
    QLineEdit* DBEdit6;        // ie
    QLineEdit* DBEdit7;        // telefone
    QLineEdit* DBEdit8;        // telcontato
    QLineEdit* DBEdit9;        // endereco
    QLineEdit* DBEdit10;       // numero
    QLineEdit* DBEdit11;       // complemento
    QLineEdit* DBEdit12;       // bairro
    QLineEdit* EditCidade;
    QLineEdit* DBEdit13; // cep
    QLineEdit* DBEdit14; // email
    QLineEdit* DBEdit15; // site
    // Responsável
    QLineEdit* DBEdit16;  // nomeresponsavel
    QLineEdit* DBEdit17;  // nacionalidade
    QComboBox* ComboBox1; // idestadocivil
    QLineEdit* DBEdit18;  // profissao
    QLineEdit* DBEdit19;  // cpf
    QLineEdit* DBEdit20;  // rg
    QLineEdit* DBEdit21;  // pis
    QLineEdit* DBEdit22;  // enderecoresponsavel
    QLineEdit* DBEdit23;  // numeroresponsavel
    QLineEdit* DBEdit24;  // complementoresponsavel
    QLineEdit* DBEdit25;  // bairroresponsavel
    QLineEdit* EditCidadeResponsavel;
    QLineEdit* DBEdit26; // atividade
    // Observações
    QPlainTextEdit* DBMemo1;
    // Dados bancários
    ContasBancarias* TabContas;

protected:
    TFrmCadFornecedor(const PerfilFornecedor& perfil, QWidget* parent);

    bool validate() override;
    QString auditText() const override;
    void prepare() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* dadosGerais();
    QWidget* responsavel();
    void lookups();
    bool falha(int pagina, const QString& message, QWidget* focus);
    void saiDocumento();
    void saiCPF();
    bool documentoGravadoIgual(const QString& coluna, const QString& texto) const;
    bool checaDocumento();
    void restaura(qint64 id);

    PerfilFornecedor perfil_;
    LookupEdit* tipo_;
    LookupEdit* cidade_;
    LookupEdit* cidadeResponsavel_;
    bool restaurado_ = false;
};
