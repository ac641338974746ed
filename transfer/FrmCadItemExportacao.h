#pragma once

#include "core/windows/EditWindow.h"

class EditorSql;
class QComboBox;
class QLabel;

// One data source of an export: its order, description, treatment of null values, the earlier source
// it is a detail of (TXT and CSV only) with the relation of their fields, and its statement, which can
// be tried, shown and copied.
class TFrmCadItemExportacao : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadItemExportacao(QWidget* parent = nullptr);

    // The export the source belongs to and its file type; set before the window shows.
    void setExportacao(qint64 id, int tipoArquivo);
    // The export's highest order plus 1 (1 for the first source).
    static int ProximaOrdem(qint64 exportacao);

    bool Gravar();
    // Leaving the order box: an order not above 0 becomes the next one; the master list follows.
    void DBEdit1Exit();
    void RxDBLookupCombo1Change(int indice);
    void Button3Click(); // Validar
    void Button4Click(); // Exibir
    void Button5Click(); // ClipBoard

    QLabel* Label1;
    QLineEdit* DBEdit1; // ordem
    QLineEdit* DBEdit2; // descricao
    QComboBox* ComboBox1;
    QComboBox* RxDBLookupCombo1;
    QLineEdit* DBEdit3; // relacaomestre
    EditorSql* AdvMemo1;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;

protected:
    bool validate() override;
    void setFixedColumns() override;
    QString auditText() const override;
    void prepare() override;
    void afterSave() override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void carregaMestres();
    void habilitaRelacao();
    // The statement expanded for a run (the period asked again); empty when blank (with the message) or
    // cancelled.
    QString consulta();
    int ordem() const;

    qint64 exportacao_ = 0;
    int tipoArquivo_ = 0;
};
