#pragma once

#include "transfer/OrigemImportacao.h"

// A folder of dBase tables: the tables the source query names (each by its file name without ".dbf") are
// copied into SQLite, where the query runs.
class OrigemDbase : public OrigemImportacao {
public:
    // AppError when the folder is not there.
    explicit OrigemDbase(const QString& pasta);
    void conecta(const QString& consulta) override { le(consulta); }
    ArquivoTabela le(const QString& consulta) override;

private:
    QString pasta_;
};
