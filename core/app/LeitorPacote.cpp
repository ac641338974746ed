/*
 * Reads packages as zip archives through libzip. The constructor opens the file and lists each
 * entry, noting whether it is AES-256 encrypted. Every read goes through the private le, which
 * refuses a clear entry, checks the declared size and then the counted size against the caller's
 * limit, and hands the decrypted bytes to a callback in blocks. The public le, confere and extrai
 * differ only in that callback: collecting, counting, or writing and hashing. An entry whose
 * stored CRC is zero is first proven by autentica, which recomputes its WinZip AES authentication
 * code with libcrypto.
 */
#include "core/app/LeitorPacote.h"

#include "core/base/AppError.h"
#include "core/base/Funcoes.h"
#include "core/platform/Libcrypto.h"
#include "core/platform/Libzip.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>

#include <memory>

namespace {

// Deleter that closes an open entry, so every early return or throw in autentica and le releases
// it.
struct FechaEntrada {
    void operator()(zip_file_t* entrada) const { libzip().zip_fclose(entrada); }
};
using EntradaZip = std::unique_ptr<zip_file_t, FechaEntrada>;

// Deleter for the MAC context, so CodigoAes needs no destructor of its own.
struct FechaMac {
    void operator()(EVP_MAC_CTX* contexto) const { libcrypto().EVP_MAC_CTX_free(contexto); }
};

// Used where a libzip call reports failure only by a null result and leaves the error code on the
// archive.
[[noreturn]] void falha(zip_t* arquivo) {
    throw AppError(LeitorPacote::motivo(libzip().zip_error_code_zip(libzip().zip_get_error(arquivo))));
}

// The HMAC-SHA1 of the data read in pieces: the authentication code of a WinZip AES entry.
class CodigoAes {
public:
    explicit CodigoAes(const unsigned char* chave, size_t tamanho) {
        // The context is made from the fetched HMAC before that handle is released; a failed fetch
        // leaves the context empty and ok_ false.
        EVP_MAC* mac = libcrypto().EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        contexto_.reset(mac ? libcrypto().EVP_MAC_CTX_new(mac) : nullptr);
        libcrypto().EVP_MAC_free(mac);
        // A writable array, because the parameter constructor takes a non-const string.
        char resumo[] = "SHA1";
        const OSSL_PARAM parametros[] = {
            libcrypto().OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, resumo, 0),
            libcrypto().OSSL_PARAM_construct_end()};
        // ok_ carries every step's result: once a step fails, soma and fim call nothing more and
        // fim returns an empty array, which no stored code matches.
        ok_ = contexto_ && libcrypto().EVP_MAC_init(contexto_.get(), chave, tamanho, parametros);
    }
    void soma(const char* dados, qint64 tamanho) {
        ok_ = ok_ && libcrypto().EVP_MAC_update(
                         contexto_.get(), reinterpret_cast<const unsigned char*>(dados), size_t(tamanho));
    }
    QByteArray fim() {
        unsigned char codigo[EVP_MAX_MD_SIZE];
        size_t tamanho = 0;
        ok_ = ok_ && libcrypto().EVP_MAC_final(contexto_.get(), codigo, &tamanho, sizeof codigo);
        return ok_ ? QByteArray(reinterpret_cast<const char*>(codigo), qsizetype(tamanho)) : QByteArray();
    }

private:
    std::unique_ptr<EVP_MAC_CTX, FechaMac> contexto_;
    bool ok_ = false;
};

} // namespace

// Codes the user can act on get fixed sentences; any other code falls back to libzip's own text
// for it.
QString LeitorPacote::motivo(int codigo) {
    switch (codigo) {
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("A senha do pacote não confere.");
    case ZIP_ER_NOPASSWD:
        return QStringLiteral("O pacote pede uma senha.");
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
        return QStringLiteral("O arquivo não é um pacote válido.");
    case ZIP_ER_NOENT:
        return QStringLiteral("O arquivo não foi encontrado.");
    case ZIP_ER_CRC:
        return QStringLiteral("O conteúdo do pacote não confere: o pacote foi danificado ou alterado.");
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("A cifra do pacote não é suportada.");
    default: {
        zip_error_t erro;
        libzip().zip_error_init_with_code(&erro, codigo);
        const QString texto = QString::fromUtf8(libzip().zip_error_strerror(&erro));
        libzip().zip_error_fini(&erro);
        return texto;
    }
    }
}

LeitorPacote::LeitorPacote(const QString& pacote) {
    int codigo = 0;
    arquivo_ = libzip().zip_open(QFile::encodeName(pacote).constData(), ZIP_RDONLY, &codigo);
    if (!arquivo_)
        throw AppError(motivo(codigo));
    const zip_int64_t total = libzip().zip_get_num_entries(arquivo_, 0);
    for (zip_int64_t i = 0; i < total; ++i) {
        zip_stat_t estado;
        libzip().zip_stat_init(&estado);
        if (libzip().zip_stat_index(arquivo_, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &estado) < 0) {
            // The destructor does not run when the constructor throws, so the archive is discarded
            // here.
            libzip().zip_discard(arquivo_);
            throw AppError(motivo(ZIP_ER_INCONS));
        }
        // cifrada is true only when the entry's encryption method is known and is AES-256; entries
        // encrypted any other way count as clear, and le refuses them.
        entradas_.append({QString::fromUtf8(estado.name), (estado.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
                                                              estado.encryption_method == ZIP_EM_AES_256});
    }
}

LeitorPacote::~LeitorPacote() {
    libzip().zip_discard(arquivo_);
}

// Linear search; with duplicate names the first entry wins.
int LeitorPacote::indice(const QString& nome) const {
    for (int i = 0; i < entradas_.size(); ++i)
        if (entradas_.at(i).nome == nome)
            return i;
    return -1;
}

// Whether the AES entry's stored authentication code matches its encrypted data under the password
// (salt, password check, data, code: the WinZip AES layout), read in pieces.
bool LeitorPacote::autentica(int indice, const QByteArray& senha) {
    zip_stat_t estado;
    libzip().zip_stat_init(&estado);
    if (libzip().zip_stat_index(arquivo_, zip_uint64_t(indice), 0, &estado) < 0 ||
        !(estado.valid & ZIP_STAT_COMP_SIZE))
        return false;
    // Byte sizes of the parts around the encrypted data and of each derived key.
    const qint64 sal = 16, verificador = 2, codigo = 10, tamanhoChave = 32;
    // For example, a compressed size of 1028 leaves 1028 - 16 - 2 - 10 = 1000 bytes of encrypted
    // data; a negative result means the entry cannot hold that layout.
    const qint64 cifrado = qint64(estado.comp_size) - sal - verificador - codigo;
    if (cifrado < 0)
        return false;
    // ZIP_FL_ENCRYPTED reads the raw stored bytes with no decryption or decompression, because the
    // code covers exactly those bytes.
    EntradaZip entrada(libzip().zip_fopen_index(arquivo_, zip_uint64_t(indice), ZIP_FL_ENCRYPTED));
    if (!entrada)
        return false;
    // The salt and the two verifier bytes that come before the data.
    QByteArray inicio(sal + verificador, '\0');
    if (libzip().zip_fread(entrada.get(), inicio.data(), zip_uint64_t(inicio.size())) != inicio.size())
        return false;
    // Room for two 32-byte keys and the verifier, 66 bytes derived in one call from the password
    // and the salt; only the second key is used here, as the HMAC key.
    unsigned char chaves[2 * tamanhoChave + verificador];
    if (!libcrypto().PKCS5_PBKDF2_HMAC_SHA1(senha.constData(), int(senha.size()),
                                            reinterpret_cast<const unsigned char*>(inicio.constData()),
                                            int(sal), 1000, int(sizeof chaves), chaves))
        return false;
    CodigoAes calculo(chaves + tamanhoChave, tamanhoChave);
    char bloco[65536];
    // Each read asks for at most one block or what remains, so the stored code after the data is
    // not consumed; a short or failed read leaves the entry unauthenticated.
    for (qint64 falta = cifrado; falta > 0;) {
        const zip_int64_t lidos =
            libzip().zip_fread(entrada.get(), bloco, zip_uint64_t(qMin<qint64>(falta, sizeof bloco)));
        if (lidos <= 0)
            return false;
        calculo.soma(bloco, lidos);
        falta -= lidos;
    }
    char guardado[codigo];
    if (libzip().zip_fread(entrada.get(), guardado, codigo) != codigo)
        return false;
    // The stored code holds only the first 10 bytes of the 20-byte HMAC-SHA1, so the computed one
    // is cut to match.
    return calculo.fim().left(codigo) == QByteArray::fromRawData(guardado, codigo);
}

void LeitorPacote::le(int indice, qint64 limite, const QByteArray& senha,
                      const std::function<void(const char*, qint64)>& recebe) {
    const Entrada& dados = entradas_.at(indice);
    if (!dados.cifrada)
        throw AppError(QStringLiteral("O arquivo \"") + dados.nome +
                       QStringLiteral("\" do pacote não está cifrado com a senha dos pacotes."));
    zip_stat_t estado;
    libzip().zip_stat_init(&estado);
    libzip().zip_stat_index(arquivo_, zip_uint64_t(indice), 0, &estado);
    const auto excedeu = [&] {
        return AppError(QStringLiteral("O arquivo \"") + dados.nome +
                        QStringLiteral("\" do pacote passa do tamanho permitido (%1).")
                            .arg(Funcoes::TamanhoLegivel(limite)));
    };
    // The declared size only allows an early refusal; the real count in the loop below holds
    // whatever the header says.
    if ((estado.valid & ZIP_STAT_SIZE) && qint64(estado.size) > limite)
        throw excedeu();
    // This zip library reports an AES entry of the format that stores no CRC as a CRC error at its end,
    // and a forged one too: its authentication code is checked instead.
    const bool semCrc = (estado.valid & ZIP_STAT_CRC) && estado.crc == 0 && autentica(indice, senha);
    EntradaZip entrada(
        libzip().zip_fopen_index_encrypted(arquivo_, zip_uint64_t(indice), 0, senha.constData()));
    if (!entrada)
        falha(arquivo_);
    char bloco[65536];
    qint64 total = 0;
    for (;;) {
        const zip_int64_t lidos = libzip().zip_fread(entrada.get(), bloco, sizeof bloco);
        const int erro =
            lidos < 0 ? libzip().zip_error_code_zip(libzip().zip_file_get_error(entrada.get())) : ZIP_ER_OK;
        // A CRC error ends the read as a success only when the entry stores CRC 0 and its code was
        // authenticated; otherwise it raises like any other error.
        if (erro == ZIP_ER_CRC && semCrc)
            break;
        if (lidos < 0)
            throw AppError(motivo(erro));
        if (lidos == 0)
            break;
        total += lidos;
        // The block that passes the limit is never handed on: with limite 100000 and full
        // 65536-byte blocks, the first block is delivered and the second raises at a total of
        // 131072.
        if (total > limite)
            throw excedeu();
        recebe(bloco, lidos);
    }
}

QByteArray LeitorPacote::le(int indice, qint64 limite, const QByteArray& senha) {
    QByteArray bytes;
    // Room for the size the entry declares, so that a large file is not copied as it grows; a false size
    // only costs room (never past the limit: a larger one is refused before reading).
    zip_stat_t estado;
    libzip().zip_stat_init(&estado);
    if (libzip().zip_stat_index(arquivo_, zip_uint64_t(indice), 0, &estado) == 0 &&
        (estado.valid & ZIP_STAT_SIZE) && qint64(estado.size) <= limite)
        bytes.reserve(qsizetype(estado.size));
    le(indice, limite, senha, [&bytes](const char* dados, qint64 tamanho) { bytes.append(dados, tamanho); });
    return bytes;
}

qint64 LeitorPacote::confere(int indice, qint64 limite, const QByteArray& senha) {
    qint64 total = 0;
    // Although it keeps nothing, it runs every check of le, so a return means the whole entry
    // decrypted within the limit.
    le(indice, limite, senha, [&total](const char*, qint64 tamanho) { total += tamanho; });
    return total;
}

QByteArray LeitorPacote::extrai(int indice, const QString& destino, qint64 limite, const QByteArray& senha) {
    // QSaveFile writes to a temporary file; a throw that skips commit leaves the destination
    // neither created nor replaced.
    QSaveFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly))
        throw AppError(saida.errorString());
    QCryptographicHash resumo(QCryptographicHash::Sha256);
    // A short write raises from inside the callback and ends le's loop with that error.
    le(indice, limite, senha, [&](const char* dados, qint64 tamanho) {
        if (saida.write(dados, tamanho) != tamanho)
            throw AppError(saida.errorString());
        resumo.addData(QByteArrayView(dados, tamanho));
    });
    if (!saida.commit())
        throw AppError(saida.errorString());
    return resumo.result().toHex();
}
