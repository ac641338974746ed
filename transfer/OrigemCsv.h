#pragma once

#include "transfer/OrigemImportacao.h"

// A CSV file: its first line names the fields; ";", "," or tab as the first line shows; a field that
// begins with a double quote may hold separators, line breaks and doubled quotes up to its closing quote.
// UTF-8, or Windows-1252 when it has no UTF-8 sequence; a file that mixes both, holds a NUL or leaves a
// quote open is refused with its line. Every value is
// text, an empty one null. The file is copied into SQLite under its name without the extension, where the
// source query runs; a blank query reads every row.
class OrigemCsv : public OrigemImportacao {
public:
    explicit OrigemCsv(const QString& arquivo) : arquivo_(arquivo) {}
    void conecta(const QString& consulta) override;
    ArquivoTabela le(const QString& consulta) override;
    QString dicaCampos() const override {
        return QStringLiteral("A primeira linha do arquivo CSV deve trazer os nomes dos campos.");
    }

    // The file as a table; AppError when a line holds more fields than the first.
    static ArquivoTabela tabela(const QString& arquivo);

private:
    QString arquivo_;
};
