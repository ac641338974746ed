#pragma once

#include <QByteArray>
#include <QString>

// The Windows-1252 code page, which the settings file, the scrambler and the package texts use. Every
// byte has a character: the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// stand for the control characters of the same code, so any byte string survives a round trip.
namespace Win1252 {
QString toUnicode(const QByteArray& bytes);
// Characters the code page cannot hold become "?".
QByteArray fromUnicode(const QString& text);
// The byte of one character of the basic plane ("?" when the code page has none).
char byteOf(char16_t c);
} // namespace Win1252
