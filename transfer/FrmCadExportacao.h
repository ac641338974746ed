#pragma once

#include "core/windows/EditWindow.h"

class GradeDetalhe;
class QComboBox;

// One export definition: its description, file type, separator and file name, and its data sources in
// their order. Each source is written at once by the source editor; adding or changing one first saves
// the export, which then stays saved (also when the window is cancelled afterwards).
class TFrmCadExportacao : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadExportacao(QWidget* parent = nullptr);

    // The file types in the order the combo lists them, with the value each stores.
    static const QList<std::pair<QString, int>>& TiposArquivo();

    // Saves the export; with fechar the list is refreshed on it. False when a check failed.
    bool Gravar(bool fechar);
    // "Novo [F1]", "Alterar [F2]", "Excluir [F3]", "Acima" and "Abaixo" of the sources.
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    // A type chosen in the combo (by its index there).
    void ComboBox1Change(int indice);

    QLineEdit* DBEdit1; // descricao
    QComboBox* ComboBox1;
    QLineEdit* DBEdit2; // separador
    QLineEdit* DBEdit3; // nomearquivo
    GradeDetalhe* Fontes;
    QPushButton* Button6;
    QPushButton* Button7;

protected:
    bool validate() override;
    void setFixedColumns() override;
    QString auditText() const override;
    void prepare() override;
    void afterSave() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void mostraTipo();
    void abreFontes(qint64 fonte = 0);
    // Shows the source editor on its editor's row; the sources are listed again on the one saved.
    void editaFonte();
    // Moves the current source one place (passo -1 up, 1 down) with the one there.
    void move(int passo);
};
