#include "core/app/Pacotes.h"

#include "core/base/DM1.h"
#include "core/base/Seguranca.h"
#include "core/ui/UiService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zip.h>

#include <memory>

namespace {

// A failure with its reason in the system's own words.
struct Falha {
    QString motivo;
};

struct FechaZip {
    void operator()(zip_t* arquivo) const { zip_discard(arquivo); }
};
using Zip = std::unique_ptr<zip_t, FechaZip>;

struct FechaEntrada {
    void operator()(zip_file_t* entrada) const { zip_fclose(entrada); }
};

QString motivo(int codigo) {
    switch (codigo) {
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("A senha do pacote não confere.");
    case ZIP_ER_NOPASSWD:
        return QStringLiteral("O pacote pede uma senha.");
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
        return QStringLiteral("O arquivo não é um pacote válido.");
    case ZIP_ER_NOENT:
        return QStringLiteral("O arquivo não foi encontrado.");
    case ZIP_ER_CRC:
        return QStringLiteral("O conteúdo do pacote não confere: o pacote foi danificado ou alterado.");
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("A cifra do pacote não é suportada.");
    default: {
        zip_error_t erro;
        zip_error_init_with_code(&erro, codigo);
        const QString texto = QString::fromUtf8(zip_error_strerror(&erro));
        zip_error_fini(&erro);
        return texto;
    }
    }
}

[[noreturn]] void falha(zip_t* arquivo) {
    throw Falha{motivo(zip_error_code_zip(zip_get_error(arquivo)))};
}

QByteArray caminho(const QString& arquivo) {
    return QFile::encodeName(arquivo);
}

Zip abre(const QString& pacote, int modo) {
    int codigo = 0;
    zip_t* arquivo = zip_open(caminho(pacote).constData(), modo, &codigo);
    if (!arquivo)
        throw Falha{motivo(codigo)};
    return Zip(arquivo);
}

QByteArray senha() {
    const QString valor = Seguranca::senhaPacote();
    if (valor.isEmpty())
        throw Falha{QStringLiteral(
            "A senha dos pacotes (SenhaPacote) não foi definida no arquivo de segredos da instalação.")};
    return valor.toUtf8();
}

// A name from outside may only name a file in the target folder itself.
bool nomeSimples(const QString& nome) {
    if (nome.isEmpty() || nome == QStringLiteral(".") || nome == QStringLiteral("..") ||
        nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')) ||
        nome.contains(QLatin1Char(':')))
        return false;
    for (const QChar c : nome)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

void mostraFalha(const QString& motivo) {
    UiService::instance().informacao(QStringLiteral("Erro ao gerar o arquivo!\r\n\r\n") + motivo);
}

void compacta(const QString& origem, const QString& pacote) {
    if (!QFileInfo(origem).isFile())
        throw Falha{QStringLiteral("O arquivo \"") + origem + QStringLiteral("\" não foi encontrado.")};
    const QByteArray chave = senha();
    QFile::remove(pacote);
    Zip arquivo = abre(pacote, ZIP_CREATE | ZIP_TRUNCATE);
    zip_source_t* fonte = zip_source_file(arquivo.get(), caminho(origem).constData(), 0, -1);
    if (!fonte)
        falha(arquivo.get());
    const QByteArray nome = QFileInfo(origem).fileName().toUtf8();
    const zip_int64_t indice = zip_file_add(arquivo.get(), nome.constData(), fonte, ZIP_FL_ENC_UTF_8);
    if (indice < 0) {
        zip_source_free(fonte);
        falha(arquivo.get());
    }
    if (zip_set_file_compression(arquivo.get(), zip_uint64_t(indice), ZIP_CM_DEFLATE, 0) < 0 ||
        zip_file_set_encryption(arquivo.get(), zip_uint64_t(indice), ZIP_EM_AES_256, chave.constData()) < 0)
        falha(arquivo.get());
    if (zip_close(arquivo.get()) < 0)
        falha(arquivo.get());
    arquivo.release();
}

// Copies the open entry into the file, which appears only when the whole entry was read. semCrc: the entry
// is of the AES format that stores no CRC (its authentication code, checked as the entry ends, stands in
// for it), which this zip library still compares.
void grava(zip_file_t* entrada, const QString& destino, bool semCrc) {
    QSaveFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly))
        throw Falha{saida.errorString()};
    char bloco[65536];
    for (;;) {
        const zip_int64_t lidos = zip_fread(entrada, bloco, sizeof bloco);
        const int erro = lidos < 0 ? zip_error_code_zip(zip_file_get_error(entrada)) : ZIP_ER_OK;
        if (erro == ZIP_ER_CRC && semCrc)
            break;
        if (lidos < 0)
            throw Falha{motivo(erro)};
        if (lidos == 0)
            break;
        if (saida.write(bloco, lidos) != lidos)
            throw Falha{saida.errorString()};
    }
    if (!saida.commit())
        throw Falha{saida.errorString()};
}

// Whether an AES-256 entry's stored authentication code matches its encrypted data under the password
// (salt, password check, data, code: the WinZip AES layout).
bool autenticaAes(zip_t* arquivo, zip_uint64_t indice, const QByteArray& chave) {
    std::unique_ptr<zip_file_t, FechaEntrada> entrada(zip_fopen_index(arquivo, indice, ZIP_FL_ENCRYPTED));
    if (!entrada)
        return false;
    QByteArray dados;
    char bloco[65536];
    for (zip_int64_t lidos; (lidos = zip_fread(entrada.get(), bloco, sizeof bloco)) > 0;)
        dados.append(bloco, lidos);
    const int sal = 16, verificador = 2, codigo = 10, tamanhoChave = 32;
    if (dados.size() < sal + verificador + codigo)
        return false;
    unsigned char chaves[2 * tamanhoChave + verificador];
    if (!PKCS5_PBKDF2_HMAC_SHA1(chave.constData(), int(chave.size()),
                                reinterpret_cast<const unsigned char*>(dados.constData()), sal, 1000,
                                int(sizeof chaves), chaves))
        return false;
    unsigned char calculado[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    const qsizetype cifrado = dados.size() - sal - verificador - codigo;
    if (!HMAC(EVP_sha1(), chaves + tamanhoChave, tamanhoChave,
              reinterpret_cast<const unsigned char*>(dados.constData()) + sal + verificador, size_t(cifrado),
              calculado, &tamanho))
        return false;
    return QByteArray::fromRawData(reinterpret_cast<const char*>(calculado), codigo) == dados.right(codigo);
}

// Unpacks the entry of that index into the file.
void extrai(zip_t* arquivo, zip_uint64_t indice, const QByteArray& chave, const QString& destino) {
    zip_stat_t estado;
    zip_stat_init(&estado);
    zip_stat_index(arquivo, indice, 0, &estado);
    // This zip library reports an entry of that format as a CRC error at its end, and a forged one
    // too: its authentication code is checked here instead.
    const bool semCrc = (estado.valid & ZIP_STAT_CRC) && estado.crc == 0 &&
                        (estado.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
                        estado.encryption_method == ZIP_EM_AES_256 && autenticaAes(arquivo, indice, chave);
    std::unique_ptr<zip_file_t, FechaEntrada> entrada(
        zip_fopen_index_encrypted(arquivo, indice, 0, chave.constData()));
    if (!entrada)
        falha(arquivo);
    grava(entrada.get(), destino, semCrc);
}

} // namespace

namespace Pacotes {

QString NomePacote(const QString& arquivo) {
    return arquivo.left(arquivo.size() - 4) + QStringLiteral(".zip");
}

bool CompactaArquivo(const QString& origem, const QString& pacote, bool apagaOrigem) {
    try {
        compacta(origem, pacote);
    } catch (const Falha& f) {
        mostraFalha(f.motivo);
        return false;
    }
    if (apagaOrigem)
        QFile::remove(origem);
    return true;
}

QString DescompactaArquivo(const QString& pacote, bool apagaPacote) {
    QString nome;
    try {
        Zip arquivo = abre(pacote, ZIP_RDONLY);
        if (zip_get_num_entries(arquivo.get(), 0) < 1)
            throw Falha{QStringLiteral("O pacote está vazio.")};
        const QString primeiro = QString::fromUtf8(zip_get_name(arquivo.get(), 0, ZIP_FL_ENC_GUESS));
        if (!nomeSimples(primeiro))
            throw Falha{QStringLiteral("O pacote traz um nome de arquivo inválido: \"") + primeiro +
                        QStringLiteral("\".")};
        extrai(arquivo.get(), 0, senha(), QDir(DM1::Caminho).filePath(primeiro));
        nome = primeiro;
    } catch (const Falha& f) {
        // A package that could not be unpacked is kept, and no name tells the caller to read a file.
        mostraFalha(f.motivo);
        return {};
    }
    if (apagaPacote)
        QFile::remove(pacote);
    return nome;
}

QString PrimeiroArquivoZip(const QString& pacote) {
    try {
        Zip arquivo = abre(pacote, ZIP_RDONLY);
        if (zip_get_num_entries(arquivo.get(), 0) < 1)
            return {};
        return QString::fromUtf8(zip_get_name(arquivo.get(), 0, ZIP_FL_ENC_GUESS));
    } catch (const Falha&) {
        return {};
    }
}

bool PrimeiroCifrado(const QString& pacote) {
    try {
        Zip arquivo = abre(pacote, ZIP_RDONLY);
        zip_stat_t estado;
        zip_stat_init(&estado);
        return zip_get_num_entries(arquivo.get(), 0) > 0 &&
               zip_stat_index(arquivo.get(), 0, 0, &estado) == 0 &&
               (estado.valid & ZIP_STAT_ENCRYPTION_METHOD) && estado.encryption_method != ZIP_EM_NONE;
    } catch (const Falha&) {
        return false;
    }
}

bool DescompactaPasta(const QString& pacote, const QString& pasta) {
    try {
        Zip arquivo = abre(pacote, ZIP_RDONLY);
        const zip_int64_t entradas = zip_get_num_entries(arquivo.get(), 0);
        QStringList nomes;
        for (zip_int64_t i = 0; i < entradas; ++i) {
            const QString nome =
                QString::fromUtf8(zip_get_name(arquivo.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS));
            if (!nomeSimples(nome) || nomes.contains(nome))
                throw Falha{QStringLiteral("O pacote traz um nome de arquivo inválido: \"") + nome +
                            QStringLiteral("\".")};
            nomes << nome;
        }
        const QByteArray chave = senha();
        for (zip_int64_t i = 0; i < entradas; ++i)
            extrai(arquivo.get(), zip_uint64_t(i), chave, QDir(pasta).filePath(nomes.at(int(i))));
        return entradas > 0;
    } catch (const Falha& f) {
        mostraFalha(f.motivo);
        return false;
    }
}

} // namespace Pacotes
