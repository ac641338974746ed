/*
 * Checks text against the characters XML 1.0 admits, walking it by code point so that a surrogate
 * pair counts once and a lone surrogate counts as one forbidden character. primeiroProibido stops
 * at the first fault. semProibidos calls it first, so a text with none comes back as it was, and
 * otherwise copies only the admitted characters.
 */
#include "core/base/TextoXml.h"

#include <QRegularExpression>
#include <QStringList>

namespace TextoXml {

namespace {

bool admitido(char32_t c) {
    // Lone surrogates (D800 to DFFF) and FFFE and FFFF fall between these ranges and are refused.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Walks the text a character at a time; a surrogate out of its pair counts as a character of its own.
template <typename F> void percorre(const QString& texto, F&& caractere) {
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // The callback returns false to stop the walk; the i + 1 test keeps a high surrogate at
        // the very end from reading past the text.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            if (!caractere(QChar::surrogateToUcs4(c, texto.at(i + 1)), i, 2))
                return;
            ++i;
        } else if (!caractere(char32_t(c.unicode()), i, 1)) {
            return;
        }
    }
}

} // namespace

qint64 primeiroProibido(const QString& texto) {
    qint64 codigo = -1;
    percorre(texto, [&](char32_t c, qsizetype, int) {
        if (admitido(c))
            return true;
        codigo = c;
        return false;
    });
    return codigo;
}

QString semProibidos(const QString& texto, QList<uint>& retirados) {
    if (primeiroProibido(texto) < 0)
        return texto;
    QString limpo;
    limpo.reserve(texto.size());
    percorre(texto, [&](char32_t c, qsizetype i, int tamanho) {
        if (admitido(c))
            limpo += QStringView(texto).mid(i, tamanho);
        else
            retirados << uint(c);
        return true;
    });
    return limpo;
}

bool nomeValido(const QString& nome) {
    static const QRegularExpression nomeXml(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}._-]*$"));
    return nomeXml.match(nome).hasMatch();
}

QString codigos(const QList<uint>& codigos) {
    QStringList textos;
    for (const uint c : codigos)
        textos << QString::number(c);
    return textos.join(QStringLiteral(", "));
}

} // namespace TextoXml
