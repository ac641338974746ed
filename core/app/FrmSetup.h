#pragma once

#include "core/ui/Icones.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QVariant>

#include <functional>

class HeadingPanel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextCharFormat;
class QTextEdit;
class QToolBar;
class QToolButton;
class RecordEditor;

// The program's settings: the organisation's row of table configuracoes (DM->TConfiguracoes), the
// report header, footer and coat of arms, and the connection, backup and behaviour keys of section
// Config of the settings file with their session values. Shown modally from the main menu, and by
// ConectaBanco when the connection fails or the organisation has no name: it must work without a
// connection and before the main window exists.
//
// The row's values live in the widgets while the window is open and go into DM->TConfiguracoes only
// when Confirma saves: ConectaBanco replaces that editor whenever it connects, and a failed or
// cancelled edit then never leaves half-changed values in it.
class TFrmSetup : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSetup(QWidget* parent = nullptr);

    // The tabs, in their order.
    enum Aba { AbaInstituicao, AbaBanco, AbaBackup, AbaGerais, AbaRelatorios };

    void Button1Click();      // Confirma
    void Button2Click();      // Cancela
    void Button3Click();      // Conectar
    void SpeedButton1Click(); // the database file
    void SpeedButton2Click(); // the automatic backup folder
    void SpeedButton3Click(); // the coat of arms
    void CheckBox1Click();    // the default login
    void DBEdit2Exit();       // CNPJ \ CPF left
    void DBEdit12Exit();      // money decimal places left
    void ComboBox2Change();   // "Exibir:" header or footer
    // Whether the last Conectar (or a save that connected) reached a database.
    bool conexaoAlterada() const { return conexaoAlterada_; }

    HeadingPanel* Panel1;
    QTabWidget* PageControl1;
    // The organisation.
    QLineEdit* DBEdit1;  // nome
    QLineEdit* DBEdit2;  // cnpj
    QLineEdit* DBEdit3;  // endereco
    QLineEdit* DBEdit4;  // numero
    QLineEdit* DBEdit5;  // bairro
    QLineEdit* DBEdit6;  // complemento
    QLineEdit* Edit1;    // the city, read-only: a key opens the pick list
    QLineEdit* DBEdit7;  // cep
    QLineEdit* DBEdit8;  // telefone
    QLineEdit* DBEdit9;  // fax
    QLineEdit* DBEdit10; // email
    QLineEdit* DBEdit11; // site
    // The database.
    QLineEdit* Edit2; // server
    QLineEdit* Edit3; // port
    QLineEdit* Edit4; // database file
    QPushButton* SpeedButton1;
    QCheckBox* CheckBox1; // default login
    QLineEdit* Edit5;     // user
    QLineEdit* Edit6;     // password
    QPushButton* Button3; // Conectar
    // The backup.
    QGroupBox* GroupBox1;
    QCheckBox* CheckBox2; // automatic backup
    QLineEdit* Edit7;     // its folder
    QPushButton* SpeedButton2;
    // General options.
    QLineEdit* DBEdit12;  // decimalmonetario
    QComboBox* ComboBox1; // the item search column
    QCheckBox* CheckBox3; // ExibeErros
    QCheckBox* CheckBox4; // GeraContaPagar (warehouse)
    QCheckBox* CheckBox5; // AlteraValorSaida (warehouse)
    QCheckBox* CheckBox6; // ConfirmaAcao
    QCheckBox* CheckBox7; // DepreciacaoAutomatica (asset register)
    // Reports.
    QGroupBox* GroupBox2;
    QComboBox* ComboBox2; // "Exibir:"
    QToolBar* ToolBar1;
    QToolButton* ToolButton1; // bold
    QToolButton* ToolButton2; // italic
    QToolButton* ToolButton3; // underline
    QToolButton* ToolButton4; // left
    QToolButton* ToolButton5; // centre
    QToolButton* ToolButton6; // right
    QToolButton* ToolButton7; // colour
    QComboBox* ComboBox3;     // font
    QComboBox* ComboBox4;     // size
    QTextEdit* RichEdit1;
    QGroupBox* GroupBox3;
    QCheckBox* DBCheckBox1; // usabrasao
    QComboBox* ComboBox5;   // posicaobrasao
    QLabel* Image1;
    QPushButton* SpeedButton3;
    QPushButton* Button1;
    QPushButton* Button2;

    // The rich text of the header and footer as they stand in the window (the editor's if changed).
    QByteArray cabecalho();
    QByteArray rodape();
    const QByteArray& brasao() const { return brasao_; }

    // The header a row gets when it has none: the name in bold over the CNPJ, Arial 8 points.
    static QByteArray cabecalhoPadrao();

public Q_SLOTS:
    void reject() override;
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    struct CampoTexto {
        QLineEdit* campo;
        QString coluna;
    };

    QWidget* montaInstituicao();
    QWidget* montaBanco();
    QWidget* montaBackup();
    QWidget* montaGerais();
    QWidget* montaRelatorios();
    QToolButton* botaoFormato(const QString& nome, const QString& texto, const QString& dica,
                              Icones::Icone icone, bool marca);
    void aplicaVariante();

    void FormShow();
    void carregaSessao();
    void carregaLinha();
    void habilitaLinha(bool habilitada);
    void mostraCidade();
    void escolheCidade(const QString& texto);
    void mostraEditor();
    void guardaEditor();
    void mostraBrasao();
    void sincronizaBarra();
    // The font box's entry of the family, added when the list lacks it.
    int indiceFonte(const QString& familia);
    void formata(const std::function<void(QTextCharFormat&)>& muda);
    void escolheCor();

    bool conectado() const;
    bool conexaoDiferente() const;
    bool conecta();
    bool falha(const QString& mensagem, int aba, QWidget* foco);
    bool validaConexao();
    bool valida();
    bool validaCabecalho();
    void gravaSessao();
    void gravaIni() const;
    void gravaLinha(RecordEditor& linha);
    void salva();
    void fazLogoff();

    QList<CampoTexto> camposTexto_;
    QVariant codCidade_;
    QByteArray cabecalho_;
    QByteArray rodape_;
    QByteArray brasao_;
    int editorColuna_ = 0; // 0 the header, 1 the footer in the editor
    // The editor's text was changed since it was shown: only then is it written again.
    bool editorAlterado_ = false;
    bool carregandoEditor_ = false;
    bool conexaoAlterada_ = false;
};
