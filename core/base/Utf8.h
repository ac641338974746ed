#pragma once

#include <QByteArray>
#include <QString>

// The examination of bytes that say they are UTF-8, shared by the readers of outside files so that a
// file mixing encodings is refused in the same words everywhere.
namespace Utf8 {

// Where the first byte that UTF-8 cannot hold stands (-1 when none), and whether the bytes have any
// sound multi-byte sequence.
struct Exame {
    qsizetype invalido = -1;
    bool multibyte = false;
};

Exame examina(const QByteArray& bytes);

// The line of the bytes on which a byte stands, counted from 1.
qsizetype linhaDoByte(const QByteArray& bytes, qsizetype posicao);

// What is wrong with the byte at invalido, for a message that began with what the file claims: "a linha
// N tem o byte 0xHH, que o UTF-8 não admite (...). Grave o arquivo todo numa só codificação."
QString falha(const QByteArray& bytes, qsizetype invalido);

} // namespace Utf8
