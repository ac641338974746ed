#pragma once

#include "core/data/ArquivoTabela.h"

#include <QString>

// An in-memory SQLite database into which file sources (dBase tables, Access tables, CSV files) are
// copied, so that the source query runs there: joins, and names in [brackets] or "quotes". Dates go in
// as their SQL text (YYYY-MM-DD), which the statements of the import read as dates.
class BaseTemporaria {
public:
    BaseTemporaria();
    ~BaseTemporaria();
    BaseTemporaria(const BaseTemporaria&) = delete;
    BaseTemporaria& operator=(const BaseTemporaria&) = delete;

    void copia(const QString& nome, const ArquivoTabela& tabela);
    // Runs the user's query, which may only read (AppError in the system's words otherwise).
    ArquivoTabela consulta(const QString& sql);
    // The name of its Qt connection (a grid may show a table of it).
    const QString& conexao() const { return conexao_; }

    // Shows the rows in the data window (FrmExibeDados), modally.
    static void exibe(const ArquivoTabela& tabela);

    // Whether the query names the table (as a word, in any case).
    static bool nomeia(const QString& sql, const QString& tabela);

private:
    QString conexao_;
    // While the user's query runs: it may only read.
    bool somenteLeitura_ = false;
};
