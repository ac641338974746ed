/*
 * Classifies a position in an SQL statement by running a five-state machine over every character
 * before it; EntreAspas is only the text-literal case of Trecho.
 */
#include "core/app/LiteralSql.h"

namespace FuncDB {

TrechoSQL Trecho(const QString& texto, qsizetype posicao) {
    // Line and block comments are separate states because each ends differently; both are reported
    // as Comentario.
    enum class Estado { Codigo, Texto, Nome, Linha, Bloco } estado = Estado::Codigo;
    // Only characters before posicao count: in "a 'b'", position 3 is Texto and position 5 is
    // Codigo.
    for (qsizetype i = 0; i < posicao; ++i) {
        const QChar c = texto.at(i);
        // A null QChar past the end keeps a two-character opener from matching at the last
        // character.
        const QChar seguinte = i + 1 < texto.size() ? texto.at(i + 1) : QChar();
        switch (estado) {
        case Estado::Codigo:
            if (c == QLatin1Char('\''))
                estado = Estado::Texto;
            else if (c == QLatin1Char('"'))
                estado = Estado::Nome;
            else if (c == QLatin1Char('-') && seguinte == QLatin1Char('-'))
                estado = Estado::Linha, ++i;
            else if (c == QLatin1Char('/') && seguinte == QLatin1Char('*'))
                estado = Estado::Bloco, ++i;
            break;
        case Estado::Texto: // a doubled quote leaves the text and enters it again
            if (c == QLatin1Char('\''))
                estado = Estado::Codigo;
            break;
        case Estado::Nome:
            if (c == QLatin1Char('"'))
                estado = Estado::Codigo;
            break;
        case Estado::Linha:
            if (c == QLatin1Char('\n'))
                estado = Estado::Codigo;
            break;
        case Estado::Bloco:
            if (c == QLatin1Char('*') && seguinte == QLatin1Char('/'))
                estado = Estado::Codigo, ++i;
            break;
        }
    }
    switch (estado) {
    case Estado::Texto:
        return TrechoSQL::Texto;
    case Estado::Nome:
        return TrechoSQL::Nome;
    case Estado::Linha:
    case Estado::Bloco:
        return TrechoSQL::Comentario;
    default:
        return TrechoSQL::Codigo;
    }
}

bool EntreAspas(const QString& texto, qsizetype posicao) {
    return Trecho(texto, posicao) == TrechoSQL::Texto;
}

} // namespace FuncDB
