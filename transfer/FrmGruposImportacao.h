#pragma once

#include "transfer/ListaTransferencia.h"

// The running program's import groups ("Grupos para importação de dados"), ordered by description: new,
// change and delete through the group editor, run a group's definitions in their order, and carry
// groups with their definitions to other installations as .gim packages.
class TFrmGruposImportacao : public ListaTransferencia {
    Q_OBJECT

public:
    explicit TFrmGruposImportacao(QWidget* parent = nullptr);

    // Runs the group's definitions in their order: the sum of their counts. The access is checked once,
    // before the first; a definition that cannot run shows its message and the others go on.
    void ToolButton4Click() override;

    static bool ExportaGrupo(qint64 id, const QString& arquivo);
    static bool ImportarGrupo(const QString& pacote);

protected:
    Query query() const override;
    void showEvent(QShowEvent* event) override;
};
