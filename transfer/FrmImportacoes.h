#pragma once

#include "transfer/ListaTransferencia.h"

// The running program's import definitions ("Importação de dados"), ordered by description: new, change
// and delete through the definition editor, run one, and carry definitions to other installations as
// .imp packages.
class TFrmImportacoes : public ListaTransferencia {
    Q_OBJECT

public:
    explicit TFrmImportacoes(QWidget* parent = nullptr);

    void ToolButton4Click() override;

    static bool Exportaimportacao(qint64 id, const QString& arquivo);
    static bool ImportarImportacao(const QString& pacote);

protected:
    Query query() const override;
};
