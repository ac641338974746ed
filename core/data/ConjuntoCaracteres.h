#pragma once

// The character sets text arrives in through the client library (the connection's is UTF8).
namespace ConjuntoCaracteres {
// The most bytes a character takes in the character set of a text column's subtype.
int bytesPorCaractere(short subtipo);
} // namespace ConjuntoCaracteres
