#pragma once

#include <QString>

namespace FuncDB {

// Whether the position lies inside a text literal of the statement ('...'), skipping quoted names
// and comments, where a quote means nothing.
bool EntreAspas(const QString& texto, qsizetype posicao);

} // namespace FuncDB
