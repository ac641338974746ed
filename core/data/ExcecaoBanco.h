#pragma once

#include <QString>

class AppError;

// The named exceptions of the schema ("E_..."), raised by its triggers with a text for the user between
// "<|" and "|>": a window that knows one tells that text where its check would have.
namespace ExcecaoBanco {
// Whether the error is the database raising this exception.
bool levantada(const AppError& erro, const QString& excecao);
} // namespace ExcecaoBanco
