#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class ListModel;
class QFocusEvent;
class QPushButton;
class QShortcut;
class QTableView;

// The bank accounts of a person, the page of its owner's edit window: the owner's accounts in a grid
// and "Adicionar [F1]", "Alterar [F2]", "Excluir [F3]". An account is edited in the owner kind's account
// window and written at once, whatever the owner's window does afterwards. Employees, suppliers and the
// fleet program's customers keep their accounts this way, each in tables of their own.
class ContasBancarias : public QWidget {
    Q_OBJECT

public:
    // An owner kind: its tables and the words of its messages.
    struct Dono {
        QString tabela;       // "contas_funcionario"
        QString visao;        // "ccontas_funcionario": the accounts with the bank's and the owner's names
        QString colunaDono;   // "idfuncionario"
        QString colunaNome;   // the view's owner name: "funcionario"
        QString janela;       // the account window: "FrmCadContaFuncionario"
        QString titulo;       // "funcionário": "Cadastro de contas bancárias do funcionário"
        QString nomeExclusao; // "Funcionario": "... do Funcionario", "Excluiu conta bancária de Funcionario"
        QString nome;         // "funcionario": "Conta bancária para funcionario", "... para o funcionario"
        QString rotulo;       // "Funcionario": "... - Funcionario: " in the audit rows
        QString tabelaAuditoria; // "Contas_Funcionario"

        // The table's key over bank, branch, type and number.
        QString chaveUnica() const { return QStringLiteral("UQ_") + tabela.toUpper(); }
    };

    explicit ContasBancarias(Dono dono, QWidget* parent = nullptr);

    // What the page needs of its owner's window: save the owner (without closing) so that it exists in
    // the database, false when a check refused it; its id; its name for the messages.
    std::function<bool()> salvaDono;
    std::function<qint64()> idDono;
    std::function<QString()> nomeDono;
    // Run, once the move is over, when the user takes the focus from "Adicionar [F1]" to another control
    // of the owner's window (the owners whose "Confirma" runs then). A window or box opening takes the
    // focus for another reason, and the owner's save made from this page moves it while it runs:
    // neither counts.
    std::function<void()> aoDeixarAdicionar;

    const Dono& dono() const { return dono_; }
    // Lists the accounts of this owner (none for an owner not stored yet, id 0).
    void abre(qint64 idDono);
    // Runs the list again and makes this account current (0: the first).
    void refresh(qint64 idConta = 0);
    ListModel& lista() const { return *lista_; }
    qint64 contaAtual() const;

    void Adicionar();
    void Alterar();
    void Excluir();
    // F1, F2 and F3 press the page's buttons from anywhere in its owner's window, not only from the page.
    void teclasNaJanela(QWidget& janela);

    QTableView* DBGrid1;
    QPushButton* ButtonAdicionar;
    QPushButton* ButtonAlterar;
    QPushButton* ButtonExcluir;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void teclas(QWidget& dono, Qt::ShortcutContext contexto);
    bool salvaDonoAgora();
    void deixouAdicionar(const QFocusEvent& event);

    void mostraJanela();
    void seleciona(qint64 idConta);
    QVariant valorAtual(const QString& coluna) const;

    Dono dono_;
    ListModel* lista_;
    qint64 idDono_ = 0;
    bool salvandoDono_ = false;
    QList<QShortcut*> atalhos_;
};
