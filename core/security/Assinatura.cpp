/*
 * Signs and checks byte arrays through the one-shot digest-sign and digest-verify calls reached
 * through libcrypto(). Each call reads its PEM key into a Chave and makes a fresh Contexto, and
 * both free themselves through their unique_ptr deleters on every return path. The digest given at
 * init comes from resumoDe, chosen by the key's type.
 */
#include "core/security/Assinatura.h"

#include "core/base/Seguranca.h"
#include "core/platform/Libcrypto.h"

#include <QFile>

#include <memory>

namespace {

using Chave = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Contexto = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// The Chave is null when the memory BIO cannot be made or the PEM holds no key of the kind asked
// for. The BIO reads pem's bytes in place, and pem outlives it within this call.
Chave leChave(const QByteArray& pem, bool privada) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        libcrypto().BIO_new_mem_buf(pem.constData(), int(pem.size())), libcrypto().BIO_free);
    if (!bio)
        return {nullptr, libcrypto().EVP_PKEY_free};
    EVP_PKEY* chave = privada ? libcrypto().PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                              : libcrypto().PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
    return {chave, libcrypto().EVP_PKEY_free};
}

// Ed25519 hashes inside the algorithm; RSA signs a SHA-256 digest.
const EVP_MD* resumoDe(EVP_PKEY* chave) {
    return libcrypto().EVP_PKEY_get_base_id(chave) == EVP_PKEY_ED25519 ? nullptr : libcrypto().EVP_sha256();
}

const unsigned char* bytes(const QByteArray& dados) {
    return reinterpret_cast<const unsigned char*>(dados.constData());
}

} // namespace

namespace Assinatura {

bool confere(const QByteArray& dados, const QByteArray& assinatura, const QByteArray& chavePublicaPem) {
    // An empty signature is refused before any key is read.
    if (assinatura.isEmpty())
        return false;
    const Chave chave = leChave(chavePublicaPem, false);
    const Contexto contexto(libcrypto().EVP_MD_CTX_new(), libcrypto().EVP_MD_CTX_free);
    if (!chave || !contexto ||
        libcrypto().EVP_DigestVerifyInit(contexto.get(), nullptr, resumoDe(chave.get()), nullptr,
                                         chave.get()) != 1)
        return false;
    // This is a single verify call with the whole data, the form Ed25519 needs. Only a return of 1
    // counts as valid, because 0 and negative values both mean failure.
    return libcrypto().EVP_DigestVerify(contexto.get(), bytes(assinatura), size_t(assinatura.size()),
                                        bytes(dados), size_t(dados.size())) == 1;
}

QByteArray assina(const QByteArray& dados, const QByteArray& chavePrivadaPem) {
    const Chave chave = leChave(chavePrivadaPem, true);
    const Contexto contexto(libcrypto().EVP_MD_CTX_new(), libcrypto().EVP_MD_CTX_free);
    if (!chave || !contexto ||
        libcrypto().EVP_DigestSignInit(contexto.get(), nullptr, resumoDe(chave.get()), nullptr,
                                       chave.get()) != 1)
        return {};
    // The signing takes two calls. The first, with no buffer, asks for the greatest length of the
    // signature. The second writes the signature and sets tamanho to the length written, which the
    // resize keeps.
    size_t tamanho = 0;
    if (libcrypto().EVP_DigestSign(contexto.get(), nullptr, &tamanho, bytes(dados), size_t(dados.size())) !=
        1)
        return {};
    QByteArray assinatura(qsizetype(tamanho), Qt::Uninitialized);
    if (libcrypto().EVP_DigestSign(contexto.get(), reinterpret_cast<unsigned char*>(assinatura.data()),
                                   &tamanho, bytes(dados), size_t(dados.size())) != 1)
        return {};
    assinatura.resize(qsizetype(tamanho));
    return assinatura;
}

QByteArray chaveDoPrograma() {
    QFile pem(Seguranca::chavePublicaPrograma());
    // A path that is not configured gives an empty file name, which is read as no key rather than
    // opened.
    return pem.fileName().isEmpty() || !pem.open(QIODevice::ReadOnly) ? QByteArray() : pem.readAll();
}

} // namespace Assinatura
