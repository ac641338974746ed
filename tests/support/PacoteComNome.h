#pragma once

#include <QByteArray>
#include <QString>

// A package written with the zip library itself, its one entry under any name (a folder, "..", a Windows
// folder), deflated and encrypted with WinZip AES-256 under senha as a package is. False when it could not
// be written.
bool pacoteComNome(const QString& pacote, const QByteArray& nome, const QByteArray& conteudo,
                   const QByteArray& senha);
