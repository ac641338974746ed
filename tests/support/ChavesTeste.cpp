/*
 * Makes key pairs and signed release files for tests. novoParDeChaves generates a key with
 * OpenSSL, writes both halves as PEM into memory buffers and copies them out before freeing them.
 * assinaPacote hashes a package, writes its manifest beside it and signs that manifest with
 * Assinatura::assina.
 */
#include "tests/support/ChavesTeste.h"

#include "core/security/Assinatura.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

QByteArray conteudo(BIO* bio) {
    char* dados = nullptr;
    // The pointer refers to the BIO's own memory, so the bytes are copied into the QByteArray
    // before the BIO is freed.
    const long tamanho = BIO_get_mem_data(bio, &dados);
    return QByteArray(dados, tamanho);
}

void grava(const QString& arquivo, const QByteArray& dados) {
    QFile file(arquivo);
    // A file that cannot be opened is left unwritten without notice.
    if (file.open(QIODevice::WriteOnly))
        file.write(dados);
}

} // namespace

ParDeChaves novoParDeChaves(const char* tipo) {
    // RSA takes its bit length as an extra argument; the other key types take none.
    EVP_PKEY* chave = qstrcmp(tipo, "RSA") == 0 ? EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048))
                                                : EVP_PKEY_Q_keygen(nullptr, nullptr, tipo);
    ParDeChaves par;
    BIO* publica = BIO_new(BIO_s_mem());
    BIO* privada = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(publica, chave);
    // No cipher or password is given, so the private half is written unencrypted.
    PEM_write_bio_PrivateKey(privada, chave, nullptr, nullptr, 0, nullptr, nullptr);
    par.publica = conteudo(publica);
    par.privada = conteudo(privada);
    BIO_free(publica);
    BIO_free(privada);
    EVP_PKEY_free(chave);
    return par;
}

void assinaPacote(const QString& pacote, const QByteArray& privada, const QByteArray& modulo,
                  QByteArray nome) {
    if (nome.isEmpty())
        nome = QFileInfo(pacote).fileName().toUtf8();
    QFile arquivo(pacote);
    // A package that cannot be read is hashed as empty.
    const QByteArray dados = arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
    const QByteArray manifesto = "modulo=" + modulo + "\npacote=" + nome + "\nsha256=" +
                                 QCryptographicHash::hash(dados, QCryptographicHash::Sha256).toHex() + "\n";
    grava(pacote + QStringLiteral(".manifesto"), manifesto);
    grava(pacote + QStringLiteral(".sig"), Assinatura::assina(manifesto, privada));
}
