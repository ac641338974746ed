/*
 * Scans bytes for the first one that sound UTF-8 cannot hold, and words that fault with its line
 * and hex value. examina checks each lead byte's sequence against the range seguintes gives for
 * the second byte. Overlong forms, encoded surrogates and code points above U+10FFFF therefore all
 * count as invalid.
 */
#include "core/base/Utf8.h"

namespace Utf8 {

namespace {

// The bytes after a lead byte that a sound sequence needs, with the range the first of them must fall
// in; 0 for a byte that leads no sequence.
int seguintes(unsigned char c, unsigned char& minimo, unsigned char& maximo) {
    minimo = 0x80;
    maximo = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        return 1;
    if (c >= 0xE0 && c <= 0xEF) {
        // After E0 the next byte must be A0 to BF, which shuts out overlong three-byte forms;
        // after ED it stops at 9F, which shuts out the surrogates D800 to DFFF.
        minimo = c == 0xE0 ? 0xA0 : 0x80;
        maximo = c == 0xED ? 0x9F : 0xBF;
        return 2;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // After F0 the range starts at 90, which shuts out overlong four-byte forms; after F4 it
        // ends at 8F, which keeps the code point below U+110000.
        minimo = c == 0xF0 ? 0x90 : 0x80;
        maximo = c == 0xF4 ? 0x8F : 0xBF;
        return 3;
    }
    return 0;
}

} // namespace

Exame examina(const QByteArray& bytes) {
    Exame r;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        if (b[i] < 0x80) {
            ++i;
            continue;
        }
        unsigned char minimo = 0, maximo = 0;
        const int resto = seguintes(b[i], minimo, maximo);
        bool inteira = resto > 0;
        for (int k = 1; inteira && k <= resto; ++k)
            inteira =
                i + k < n && b[i + k] >= (k == 1 ? minimo : 0x80) && b[i + k] <= (k == 1 ? maximo : 0xBF);
        // A faulty lead byte moves the scan on by one byte only, so the bytes after it are
        // examined afresh; only the first fault's position is kept.
        if (!inteira) {
            if (r.invalido < 0)
                r.invalido = i;
            ++i;
            continue;
        }
        r.multibyte = true;
        i += resto + 1;
    }
    return r;
}

qsizetype linhaDoByte(const QByteArray& bytes, qsizetype posicao) {
    return bytes.left(posicao).count('\n') + 1;
}

// The byte prints as two upper-case hex digits, such as 0xE9.
QString falha(const QByteArray& bytes, qsizetype invalido) {
    return QStringLiteral("a linha %1 tem o byte %2, que o UTF-8 não admite (talvez um trecho em "
                          "Windows-1252). Grave o arquivo todo numa só codificação.")
        .arg(linhaDoByte(bytes, invalido))
        .arg(QStringLiteral("0x") +
             QString::number(quint8(bytes.at(invalido)), 16).toUpper().rightJustified(2, QLatin1Char('0')));
}

} // namespace Utf8
