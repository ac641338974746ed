#pragma once

#include <QList>
#include <QString>

// The characters that an XML 1.0 document may hold: tab, line feed, carriage return, and from U+0020 up,
// except lone surrogates and U+FFFE, U+FFFF. No escape lets a file carry any other.
namespace TextoXml {

// The code of the first character the text may not hold; -1 when there is none.
qint64 primeiroProibido(const QString& texto);

// The text without the characters it may not hold; the codes taken out, in order, go to retirados.
QString semProibidos(const QString& texto, QList<uint>& retirados);

// Whether the text can name an element or an attribute: a letter or "_", then letters, digits, ".", "-"
// and "_".
bool nomeValido(const QString& nome);

// The codes as the messages list them: "1, 12".
QString codigos(const QList<uint>& codigos);

} // namespace TextoXml
