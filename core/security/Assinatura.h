#pragma once

#include <QByteArray>

// Signatures of program files that travel through the database: a terminal installs a file only when
// it carries a valid signature from the release key. Ed25519 keys, or RSA keys with SHA-256; keys in
// PEM.
namespace Assinatura {

// True when assinatura is a valid signature of dados by the public key; false for any fault (no key,
// a key that does not read, a wrong signature).
bool confere(const QByteArray& dados, const QByteArray& assinatura, const QByteArray& chavePublicaPem);

// The signature of dados by the private key (what the release tooling does); empty when the key does
// not read.
QByteArray assina(const QByteArray& dados, const QByteArray& chavePrivadaPem);

// The release key's public half in PEM, read from the file VORN_CHAVE_PUBLICA names; empty when none is
// configured or it does not read.
QByteArray chaveDoPrograma();

} // namespace Assinatura
