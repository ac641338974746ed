#pragma once

#include "transfer/ListaExportacao.h"

// The running program's export definitions ("Exportação de dados"), ordered by description: new,
// change and delete through the export editor, run one into a folder, and carry definitions to other
// installations as .exp packages.
class TFrmExportacao : public ListaExportacao {
    Q_OBJECT

public:
    explicit TFrmExportacao(QWidget* parent = nullptr);

    static bool ExportaExportacao(qint64 id, const QString& arquivo);
    static bool ImportarExportacao(const QString& pacote);

protected:
    Query query() const override;
    void newRowDefaults() override;
};
