#pragma once

#include "core/windows/EditWindow.h"

class EditorSql;
class QComboBox;
class QLabel;
class QTabWidget;

// One import definition ("Importação de dados"): the source (kind, connection and source query), the
// check query, and the update, delete and insert statements with their kinds, each of which can be
// tried against the source before it touches the database. The connection boxes and the kind combos
// are copied to the row when it is saved; the tests that save first keep the window open on the saved
// row.
class TFrmCadImportacao : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadImportacao(QWidget* parent = nullptr);

    // The source kinds in the order of ComboBox1, whose index is the kind.
    static const QStringList& TiposOrigem();

    // Checks and saves the definition; false when a check failed (its page shown, its box focused).
    bool Gravar(bool fechar);
    // The descriptor of the connection boxes as they are now, saved or not.
    QString descritor() const;

    // "Testar conexão", "Testar consulta", "Exibir dados".
    void TestarConexaoClick();
    void TestarConsultaClick();
    void Button3Click();
    // "Validar" of the statement pages and of "Conferência".
    void Button7Click();
    void Button8Click();
    void Button4Click();
    void Button9Click();
    // "Gerar Script" of the statement pages.
    void Button10Click();
    void Button11Click();
    void Button12Click();
    // "Gerar consulta": an insert statement with the source's fields.
    void Button13Click();
    // "ClipBoard" of "Conferência" and of the statement pages.
    void Button14Click();
    void Button15Click();
    void Button16Click();
    void Button17Click();
    // F12 in the database box: a file or folder by the source kind.
    void Edit5Localizar();

    QLineEdit* DBEdit1; // descricao
    QTabWidget* PageControl1;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    EditorSql* AdvMemo1; // source query
    EditorSql* AdvMemo2; // check query
    EditorSql* AdvMemo3; // update
    EditorSql* AdvMemo4; // delete
    EditorSql* AdvMemo5; // insert
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QComboBox* ComboBox4;
    QLabel* Label17;
    QLabel* Label18;
    QLabel* Label19;
    QPushButton* TestarConexao;  // Button1
    QPushButton* TestarConsulta; // Button2

public Q_SLOTS:
    void done(int result) override;

protected:
    bool validate() override;
    void setFixedColumns() override;
    QString auditText() const override;
    void prepare() override;
    void afterSave() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<EditorSql*> caixas() const;
    // The hints of the statement pages follow the check query.
    void AdvMemo2Change();
    bool falha(const QString& mensagem, int pagina, QWidget* controle);
    bool origemPorArquivo() const;
    void valida(EditorSql* comando, EditorSql* conferencia);
    void copia(EditorSql* comando);
    void geraScript(EditorSql* comando);
};
