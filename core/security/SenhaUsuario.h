#pragma once

#include <QString>

// Users' passwords are kept as salted slow hashes, never as text: a stored value can be checked
// against a typed password, not turned back into one. Passwords are trimmed before hashing and before
// checking, so " ab " and "ab" are the same password.
namespace SenhaUsuario {
QString Gera(const QString& senha);
// Compares in constant time; false for an empty or malformed stored value.
bool Confere(const QString& senha, const QString& armazenada);
// The work of a check against a stored password, for a login that has no user: an unknown login must
// take as long to refuse as a known one with a wrong password. Always false.
bool ConfereSemUsuario(const QString& senha);
} // namespace SenhaUsuario
