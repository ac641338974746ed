#pragma once

#include "core/windows/EditWindow.h"

class GradeDetalhe;

// One import group ("Grupos de importação"): its description and the definitions it runs, in their
// positions 1 to n; a definition appears once in a group. Items are written at once by their buttons;
// adding one first saves the group, which then stays saved.
class TFrmCadGrupoImportacao : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadGrupoImportacao(QWidget* parent = nullptr);

    // Checks and saves the group; it never closes the window. False when a check failed.
    bool Gravar();
    // "Novo [F1]", "Alterar [F2]", "Excluir [F3]", "Mover acima" and "Mover abaixo" of the items.
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();

    QLineEdit* DBEdit1; // descricao
    GradeDetalhe* Itens;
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
    void abreItens(qint64 item = 0);
    // The definition picked from the module's list; nothing when cancelled or already in the group
    // (other than in the item of that id, after its message).
    std::optional<qint64> escolheImportacao(qint64 item) const;
    // Moves the current item one place (passo -1 up, 1 down) with the one there.
    void move(int passo);
};
