#pragma once

#include <QString>

namespace FuncDB {

// What a position of a statement lies in: plain SQL, a text literal ('...'), a quoted name ("...") or a
// comment (-- to the end of the line, /* to */).
enum class TrechoSQL { Codigo, Texto, Nome, Comentario };
TrechoSQL Trecho(const QString& texto, qsizetype posicao);

// Whether the position lies inside a text literal of the statement ('...'), skipping quoted names
// and comments, where a quote means nothing.
bool EntreAspas(const QString& texto, qsizetype posicao);

} // namespace FuncDB
