#pragma once

#include "transfer/ListaExportacao.h"

// The running program's export groups ("Grupos para exportação"), ordered by description: new, change
// and delete through the group editor, run every export of one into a folder, and carry groups with
// their exports to other installations as .gex packages.
class TFrmGruposExportacao : public ListaExportacao {
    Q_OBJECT

public:
    explicit TFrmGruposExportacao(QWidget* parent = nullptr);

    static bool ExportaGrupo(qint64 id, const QString& arquivo);
    static bool ImportarGrupo(const QString& pacote);

protected:
    Query query() const override;
    void showEvent(QShowEvent* event) override;
};
