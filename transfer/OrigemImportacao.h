#pragma once

#include "core/data/ArquivoTabela.h"

#include <QString>

// Where an import reads its records: a database reached through its own connection, or files. Each
// operation makes its source afresh and drops it at its end, connection included. Failures raise
// AppError with the component's reason.
class OrigemImportacao {
public:
    virtual ~OrigemImportacao() = default;

    // Whether a source query is run (a table file is taken whole).
    virtual bool usaConsulta() const { return true; }
    // Reaches the source without reading its records: the connection test.
    virtual void conecta(const QString& consulta) = 0;
    // Said after the message of a statement token that names no field of the source.
    virtual QString dicaCampos() const { return {}; }
    // The source query's result, or the file, whole.
    virtual ArquivoTabela le(const QString& consulta) = 0;
};
