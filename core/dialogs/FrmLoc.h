#pragma once

#include <optional>

#include <QDialog>
#include <QStringList>
#include <QVariantList>

class FiltroLista;
class Database;
class ListModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

// The pick list. The caller sets DM1::Cancelou, fills the public fields below and DM1::ColunasLoc,
// shows the window modally and, when Cancelou came back false, reads IDSelecionado and Selecionados.
// The list comes from SQL, or, when SQL is empty, from the distinct values of Campo in Tabela. What
// the user types filters the list ("Filtrar") or moves to the first row that begins with it
// ("Localizar"), always on the client; the mode chosen is kept in the settings file.
class TFrmLoc : public QDialog {
    Q_OBJECT

public:
    explicit TFrmLoc(QWidget* parent = nullptr);

    // In: the statement of the list; the usual lookup gives "id" as its first column (hidden) and
    // then display columns with their titles as aliases. Cleared on close.
    QString SQL;
    // In: the values of SQL's placeholders ("where idinstituicao = ?"). Cleared on close.
    QVariantList Parametros;
    // In: the connection the list is read from; null is the program's. SQL that a user wrote is read in
    // the attachment that may only read (Database::leitura). Cleared on close.
    Database* Banco = nullptr;
    // In: several rows may be marked. Back to false on close: only the caller that asks for it gets it.
    bool MultiplaSelecao = false;
    // In: the column searched and filtered (a column name of the list; with an empty SQL also the
    // column listed); empty means the first visible column. Cleared on close.
    QString Campo;
    // In: the table listed when SQL is empty. Names of code only, never of the user.
    QString Tabela;
    // In: the id of the row to start on (when above 0). Out: the id of the chosen row, 0 when the list
    // has no "id" first column, -1 after Cancela.
    qint64 IDSelecionado = 0;
    // Out: without multiple selection every column of the chosen row as text, one line each; with it
    // the first column of every marked row, text values between single quotes, each line but the last
    // followed by ", ".
    QStringList Selecionados;
    // In: shown when the list is empty ("Não existem bancos cadastrados!"). Cleared on close.
    QString MensagemVazia;
    // In: put into the search box when the list opens (the key the user pressed). Cleared on close.
    QString TextoInicial;

    QLabel* Label1;
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;
    QRadioButton* RadioButton1; // Filtrar
    QRadioButton* RadioButton2; // Localizar
    QLabel* Label2;
    QTableView* DBGrid1;
    FiltroLista* DataSource1;
    QLabel* Label3;
    QPushButton* Button1; // Confirma
    QPushButton* Button2; // Cancela

    // The list query while the window is open; null otherwise.
    ListModel* lista() const { return lista_; }

    // A look-up in one call: the list, its search column, empty message and column widths (0 hides a
    // column; the columns in `moeda` show money) and the text typed. Sets Cancelou, shows the window
    // modally and answers the id chosen, nothing after Cancela.
    struct Pedido {
        QString sql;
        QVariantList parametros;
        QString campo;
        QString mensagemVazia;
        QList<int> larguras;
        QList<int> moeda;
        QString textoInicial;
    };
    static std::optional<qint64> escolhe(const Pedido& pedido);

    // Identifiers of the table/column form: letters, digits, "_" and "$", beginning with a letter.
    static bool nomeValido(const QString& nome);

public Q_SLOTS:
    void setVisible(bool visible) override;
    void confirma();
    // Cancela: IDSelecionado -1, Cancelou true.
    void reject() override;
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void abre();
    void abreLista(const QString& sql);
    bool abreConsulta();
    bool abreCampoTabela();
    void ajustaColunas();
    void cabeColunas();
    void fecha();
    void pesquisa();
    void trocaModo();
    void semFiltro();
    void ordena(int coluna);
    void mostraCampo();
    void poeCursor(int linha);
    int linhaCursor() const;
    QList<int> linhasMarcadas() const;
    void preencheSelecionados();
    qint64 idDaLinha(int linha) const;

    ListModel* lista_ = nullptr;
};
