#pragma once

#include "core/windows/EditWindow.h"

class GradeDetalhe;

// One export group: its description and the exports it runs (listed by description; the same export
// may be listed twice). Items are written at once by their buttons; adding or changing one first saves
// the group, which then stays saved.
class TFrmCadGrupoExportacao : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadGrupoExportacao(QWidget* parent = nullptr);

    // Checks and saves the group; it never closes the window.
    bool Gravar();
    // "Novo [F1]", "Alterar [F2]" and "Excluir [F3]" of the items.
    void Button3Click();
    void Button4Click();
    void Button5Click();

    QLineEdit* DBEdit1; // descricao
    GradeDetalhe* Itens;

protected:
    bool validate() override;
    void setFixedColumns() override;
    QString auditText() const override;
    void prepare() override;
    void afterSave() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void abreItens(qint64 item = 0);
    // The export picked from the module's list; nothing when cancelled.
    std::optional<qint64> escolheExportacao() const;
};
