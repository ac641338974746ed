#pragma once

#include "core/data/Database.h"

#include <QString>
#include <QVariant>

// A token of an import statement bound as a parameter, in the form the database reads as meant for the
// type that the statement gives its place. A value always travels as text (exact for decimals, every
// digit of a double, four places of a second) and the database converts it: a date written as the
// system writes it (dd/mm/yyyy, with or without the time) reaches a date or timestamp as that date, never
// month first; a blank value reaches a date or number as NULL; a text longer than a varchar can carry
// travels as a blob.
class ParametroImportacao {
public:
    // tipo: as the database described the place; Other when it could not tell.
    explicit ParametroImportacao(const Database::Parameter& tipo = {}) : tipo_(tipo) {}

    // The widest text a varchar parameter carries; a longer one goes as a blob.
    static constexpr int larguraMaxima = 8191;

    // The placeholder at the token's place, for values of that many characters at most (0: longer).
    QString lugar(int largura) const;
    // The value to bind; nome is the token's field, for the message when a value cannot be what its
    // place takes (AppError: the record is refused, never stored as something else).
    QVariant valor(const QVariant& valor, const QString& nome) const;
    // The value written into the statement's text for a script run later, in the same form: NULL, or the
    // value's text quoted (entreAspas: the token was '<X>'); a bare token of a typed place is cast to its
    // type, a number standing as itself. Same AppError as valor.
    QString literal(const QVariant& valor, const QString& nome, bool entreAspas) const;

private:
    QVariant momento(const QVariant& valor, const QString& nome) const;
    QVariant numero(const QVariant& valor) const;
    bool tipado() const;

    Database::Parameter tipo_;
};
