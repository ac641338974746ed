#pragma once

#include <QDialog>

#include <memory>

class Database;
class EditorSql;
class ObjetoRelatorio;
class QAction;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;

// Edits the own query of a sub-detail (its property 35): runs it to show its rows, stores it, copies it
// expanded. The query only reads: it runs in a read-only transaction, so that a statement that would
// write fails. The caller shows it modally and, when gravou(), rebuilds the report.
class TFrmSQL : public QDialog {
    Q_OBJECT

public:
    TFrmSQL(Database& banco, qint64 idObjeto, int idTipoPropriedade = 35, QWidget* parent = nullptr);
    ~TFrmSQL() override;

    // Shows the editor modally; true when the query was stored.
    static bool edita(Database& banco, qint64 idObjeto, int idTipoPropriedade = 35,
                      QWidget* parent = nullptr);

    bool gravou() const { return gravou_; }

    EditorSql* DBAdvMemo1;
    QTableView* DBGrid1;
    QPlainTextEdit* Memo1; // the messages of the runs, the last on top
    QAction* ToolButton1;  // Excutar
    QAction* ToolButton2;  // Salvar
    QAction* ToolButton3;  // ClipBoard
    QAction* ToolButton4;  // Sair
    QAction* Executar1;
    QAction* Salvar1;
    QAction* Sair1;

    void ExecutarClick();
    void SalvarClick();
    void ClipBoardClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void monta();
    QAction* acao(const QString& nome, const QString& texto);
    // The rows of the expanded query; the number read.
    int mostraLinhas(const QString& sql);
    void anota(const QString& mensagem);

    Database& banco_;
    std::unique_ptr<ObjetoRelatorio> objeto_;
    int tipo_;
    QStandardItemModel* linhas_;
    bool gravou_ = false;
};
