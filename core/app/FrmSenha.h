#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// The login window: a user of the running program, the password, and the institution of the run.
class TFrmSenha : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSenha(QWidget* parent = nullptr);

    // "Confirma": the checks, the user, then EfetuaLogin.
    void Button1Click();
    int tentativas() const { return tentativas_; }

Q_SIGNALS:
    // The status panel of the institution: "Instituição: " and its name.
    void instituicaoEscolhida(const QString& painel);
    // A user logged in: the main window enables itself.
    void autenticado();
    // The third wrong password: the program ends.
    void acessoNegado();

protected:
    void showEvent(QShowEvent* event) override;
    // What follows a matching password, ending with the program's own step after login.
    void EfetuaLogin(int idUsuario);

private:
    void carregaInstituicoes();
    void escolheInstituicao();
    bool senhaConfere(int& idUsuario);

    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QComboBox* RxDBLookupCombo1;
    QPushButton* Button1;
    QPushButton* Button2;
    int tentativas_ = 0;
};
