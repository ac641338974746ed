#pragma once

#include "transfer/OrigemImportacao.h"

// A CSV file: its first line names the fields; ";", "," or tab as the first line shows; fields in double
// quotes may hold separators, line breaks and doubled quotes. UTF-8, else Windows-1252. Every value is
// text, an empty one null. The file is copied into SQLite under its name without the extension, where the
// source query runs; a blank query reads every row.
class OrigemCsv : public OrigemImportacao {
public:
    explicit OrigemCsv(const QString& arquivo) : arquivo_(arquivo) {}
    void conecta(const QString& consulta) override;
    ArquivoTabela le(const QString& consulta) override;

    // The file as a table; AppError when a line holds more fields than the first.
    static ArquivoTabela tabela(const QString& arquivo);

private:
    QString arquivo_;
};
