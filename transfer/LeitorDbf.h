#pragma once

#include "core/data/ArquivoTabela.h"

// dBase III and IV and FoxPro tables (.dbf) with their memo files (.dbt, .fpt): fields C, N, F, D, L, M,
// I, Y, T and FoxPro's B; deleted rows left out; text in the code page that the table's language byte
// names, Windows-1252 when it names none.
namespace LeitorDbf {
// Raises AppError when the file is no such table.
ArquivoTabela le(const QString& arquivo);
} // namespace LeitorDbf
