#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class ListModel;
class QLabel;
class QPushButton;

// The pictures of a record, the page of its owner's edit window: one picture at a time with
// "Imagem n de m", and "Adicionar" (from a file, asking first about a large one), "Excluir",
// "Anterior", "Próxima" and, where the owner has a report for it, "Imprimir". Pictures are written at
// once, whatever the owner's window does afterwards. They are decoded from memory: a stored picture
// that cannot be decoded shows as none. Employees, items, vehicles, assets and asset-history entries
// keep their pictures this way, each in a table of its own.
class Imagens : public QWidget {
    Q_OBJECT

public:
    // An owner kind: its table, its report and how each message names the owner. One word serves every
    // message; an owner whose messages name it apart sets the words that differ after construction.
    struct Dono {
        Dono(QString tabela, QString colunaDono, const QString& palavra, QString relatorio = {},
             bool defineIDRef = false);

        QString tabela;     // "imagens_funcionario"
        QString colunaDono; // "idfuncionario"
        QString relatorio;  // the fixed report "Imprimir" runs ("Imagem funcionário"); none: no button
        // The current picture's id goes to the session value IDRef (the report's <IDREF>).
        bool defineIDRef = false;
        // The owner in each message, with the employee's word as the example:
        QString palavraNovo;      // "É necessário confirmar o cadastro do funcionario antes de ..."
        QString palavraTamanho;   // "ATENÇÃO: um arquivo de imagem de um funcionario não deve ..."
        QString palavraCadastrou; // audit row "Cadastrou imagem para o funcionario \"Ana\""
        QString palavraPergunta;  // "Confirma a exclusão da imagem do funcionario?"
        QString palavraExcluiu;   // audit row "Excluiu imagem do funcionario \"Ana\""
    };

    // Files above this size are taken only after a question.
    static constexpr qint64 tamanhoAdequado = 204800;

    explicit Imagens(Dono dono, QWidget* parent = nullptr);

    // What the page needs of its owner's window: whether the owner is in the database (an owner may
    // save itself here, or refuse after telling the user, see avisaDonoNovo), its id, its name.
    std::function<bool()> donoGravado;
    std::function<qint64()> idDono;
    std::function<QString()> nomeDono;

    // "É necessário confirmar o cadastro do ... antes de adicionar imagens!"
    void avisaDonoNovo() const;
    // Lists the pictures of this owner (none for an owner not stored yet, id 0) and shows the first.
    void abre(qint64 idDono);
    ListModel& lista() const { return *lista_; }
    // The row shown (-1: none) and its picture's id (0: none).
    int atual() const { return atual_; }
    qint64 imagemAtual() const;

    void Adicionar();
    void Excluir();
    void Anterior();
    void Proxima();
    void Imprimir();

    QLabel* Label1;
    QLabel* Image1;
    QPushButton* ButtonAdicionar;
    QPushButton* ButtonExcluir;
    QPushButton* ButtonAnterior;
    QPushButton* ButtonProxima;
    QPushButton* ButtonImprimir = nullptr;

private:
    void vaiPara(int linha);
    void mostra();
    void relista(qint64 idImagem);
    bool confirmaTamanho(const QString& arquivo, qint64 tamanho) const;
    // Tells that the chosen file holds no picture that can be shown.
    void recusaArquivo(const QString& arquivo) const;

    Dono dono_;
    ListModel* lista_;
    qint64 idDono_ = 0;
    int atual_ = -1;
};
