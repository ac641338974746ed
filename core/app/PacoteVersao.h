#pragma once

#include <QByteArray>
#include <QString>

// The unpacking of a downloaded version package (see AtualizacaoPrograma) into a folder of its own. The
// signed manifest is read and checked first, from the package itself and within a small size; then only
// the files it names are unpacked, each stopped as soon as it passes the size the manifest gives and
// checked against its SHA-256. Every entry must be encrypted with the package password, as the package
// format asks. Anything else in the package, or anything that does not check, refuses the whole package
// before the running program is touched: raises AppError with the reason (files already unpacked into
// pasta are the caller's to remove).
namespace PacoteVersao {

void desempacota(const QString& pacote, const QString& pasta, const QString& nomePrograma,
                 const QString& modulo, int numero, int atual, const QByteArray& chavePublicaPem);

} // namespace PacoteVersao
