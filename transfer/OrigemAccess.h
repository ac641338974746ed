#pragma once

#include "transfer/OrigemImportacao.h"

// An Access database (.mdb), read in-process: the tables the source query names are copied into SQLite,
// where the query runs. A database password is neither needed nor checked.
class OrigemAccess : public OrigemImportacao {
public:
    explicit OrigemAccess(const QString& arquivo) : arquivo_(arquivo) {}
    void conecta(const QString& consulta) override;
    ArquivoTabela le(const QString& consulta) override;

private:
    QString arquivo_;
};
