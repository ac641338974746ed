#pragma once

#include "core/data/ArquivoTabela.h"

class QSqlQuery;

// The rows of a query run through one of Qt's drivers (ODBC, SQLite), read whole: fields named and
// typed as the driver describes them, values as it gives them.
namespace ResultadoConsulta {
ArquivoTabela le(QSqlQuery& consulta);
} // namespace ResultadoConsulta
