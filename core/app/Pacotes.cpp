/*
 * Builds and reads the single-file transfer packages through libzip and LeitorPacote. Writing adds
 * the source under its bare name to a temporary zip beside the target, deflated and AES-256
 * encrypted with the installation password, and then renames it over the target. Reading takes
 * only the first entry, checks its name with NomeSimples and unpacks it into DM1::Caminho within
 * LimiteArquivo. The public functions catch AppError, show it through mostraFalha and return false
 * or an empty name. SenhaPacote is the exception: it lets its AppError through.
 */
#include "core/app/Pacotes.h"

#include "core/app/LeitorPacote.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Seguranca.h"
#include "core/platform/Libzip.h"
#include "core/ui/UiService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>

#include <memory>

namespace {

// Discarding drops unwritten changes, so an archive abandoned on any failure path writes nothing.
struct FechaZip {
    void operator()(zip_t* arquivo) const { libzip().zip_discard(arquivo); }
};
using Zip = std::unique_ptr<zip_t, FechaZip>;

// Turns the archive's current libzip error into an AppError with LeitorPacote's wording.
[[noreturn]] void falha(zip_t* arquivo) {
    throw AppError(LeitorPacote::motivo(libzip().zip_error_code_zip(libzip().zip_get_error(arquivo))));
}

QByteArray caminho(const QString& arquivo) {
    return QFile::encodeName(arquivo);
}

// When zip_open fails it leaves no archive to query, so its error code comes back through codigo
// instead.
Zip abre(const QString& pacote, int modo) {
    int codigo = 0;
    zip_t* arquivo = libzip().zip_open(caminho(pacote).constData(), modo, &codigo);
    if (!arquivo)
        throw AppError(LeitorPacote::motivo(codigo));
    return Zip(arquivo);
}

// An empty password is refused, so no package is written or read without one.
QByteArray senha() {
    const QString valor = Seguranca::senhaPacote();
    if (valor.isEmpty())
        throw AppError(QStringLiteral(
            "A senha dos pacotes (SenhaPacote) não foi definida no arquivo de segredos da instalação."));
    return valor.toUtf8();
}

void mostraFalha(const QString& motivo) {
    UiService::instance().informacao(QStringLiteral("Erro ao gerar o arquivo!\r\n\r\n") + motivo);
}

void compacta(const QString& origem, const QString& pacote) {
    if (!QFileInfo(origem).isFile())
        throw AppError(QStringLiteral("O arquivo \"") + origem + QStringLiteral("\" não foi encontrado."));
    const QByteArray chave = senha();
    // The new package is written beside the old one, which it replaces only once whole: a save that
    // fails, or whose source is the old package itself, leaves the old one as it was.
    QTemporaryFile novo(pacote + QStringLiteral(".XXXXXX"));
    // The temporary file is created here and closed at once, so that libzip can reopen it by name.
    if (!novo.open())
        throw AppError(novo.errorString());
    novo.close();
    // A replacement keeps the old package's permissions. A new package gets owner read-write and
    // read for everyone else.
    novo.setPermissions(QFile::exists(pacote)
                            ? QFile::permissions(pacote)
                            : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    Zip arquivo = abre(novo.fileName(), ZIP_CREATE | ZIP_TRUNCATE);
    zip_source_t* fonte = libzip().zip_source_file(arquivo.get(), caminho(origem).constData(), 0, -1);
    if (!fonte)
        falha(arquivo.get());
    const QByteArray nome = QFileInfo(origem).fileName().toUtf8();
    const zip_int64_t indice =
        libzip().zip_file_add(arquivo.get(), nome.constData(), fonte, ZIP_FL_ENC_UTF_8);
    // When zip_file_add fails, the source still belongs to the caller and must be freed here. On
    // success the archive owns it.
    if (indice < 0) {
        libzip().zip_source_free(fonte);
        falha(arquivo.get());
    }
    if (libzip().zip_set_file_compression(arquivo.get(), zip_uint64_t(indice), ZIP_CM_DEFLATE, 0) < 0 ||
        libzip().zip_file_set_encryption(arquivo.get(), zip_uint64_t(indice), ZIP_EM_AES_256,
                                         chave.constData()) < 0)
        falha(arquivo.get());
    // If zip_close fails, the handle stays valid, so falha can read its error and the Zip then
    // discards it.
    if (libzip().zip_close(arquivo.get()) < 0)
        falha(arquivo.get());
    // A successful zip_close has freed the handle, and release keeps the deleter off that freed
    // pointer.
    arquivo.release();
    std::error_code erro;
    // On failure, the temporary file still has auto-remove on, so its destructor deletes it and
    // the old package stays untouched.
    std::filesystem::rename(caminho(novo.fileName()).toStdString(), caminho(pacote).toStdString(), erro);
    if (erro)
        throw AppError(QString::fromLocal8Bit(erro.message()));
    // After the rename the temporary name belongs to the package, so the destructor must not
    // remove it.
    novo.setAutoRemove(false);
}

// The package's first entry, which must exist and have a plain name.
QString primeiraEntrada(const LeitorPacote& leitor) {
    if (leitor.entradas().isEmpty())
        throw AppError(QStringLiteral("O pacote está vazio."));
    const QString nome = leitor.entradas().constFirst().nome;
    if (!Pacotes::NomeSimples(nome))
        throw AppError(QStringLiteral("O pacote traz um nome de arquivo inválido: \"") + nome +
                       QStringLiteral("\"."));
    return nome;
}

// A working copy, written only after its whole entry was read and checked, and without waiting for the
// disk: cut short, it is removed or refused when read again, and the package stays.
void gravaCopia(const QString& destino, const QByteArray& bytes) {
    QFile arquivo(destino);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(arquivo.errorString());
    // A failed write or flush removes the partial copy before throwing.
    if (arquivo.write(bytes) != bytes.size() || !arquivo.flush()) {
        const QString motivo = arquivo.errorString();
        arquivo.remove();
        throw AppError(motivo);
    }
}

} // namespace

namespace Pacotes {

QString NomePacote(const QString& arquivo) {
    return arquivo.left(arquivo.size() - 4) + QStringLiteral(".zip");
}

// For example, "Estoque.rel" passes, while "a/b", "..", "C:x" and a name holding a tab all fail.
bool NomeSimples(const QString& nome) {
    if (nome.isEmpty() || nome == QStringLiteral(".") || nome == QStringLiteral("..") ||
        nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')) ||
        nome.contains(QLatin1Char(':')))
        return false;
    for (const QChar c : nome)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

QByteArray SenhaPacote() {
    return senha();
}

bool CompactaArquivo(const QString& origem, const QString& pacote, bool apagaOrigem) {
    try {
        compacta(origem, pacote);
    } catch (const AppError& erro) {
        mostraFalha(erro.message());
        return false;
    }
    // The source is deleted only after the package was written, never after a failure.
    if (apagaOrigem)
        QFile::remove(origem);
    return true;
}

QString DescompactaArquivo(const QString& pacote, bool apagaPacote, QString* motivo) {
    QString nome;
    try {
        LeitorPacote leitor(pacote);
        const QString primeiro = primeiraEntrada(leitor);
        // The name is stored only after extraction succeeds, so any failure returns empty.
        leitor.extrai(0, QDir(DM1::Caminho).filePath(primeiro), LimiteArquivo, senha());
        nome = primeiro;
    } catch (const AppError& erro) {
        // A package that could not be unpacked is kept, and no name tells the caller to read a file.
        mostraFalha(erro.message());
        if (motivo)
            *motivo = erro.message();
        return {};
    }
    // The package is deleted only after a successful unpack.
    if (apagaPacote)
        QFile::remove(pacote);
    return nome;
}

QString DescompactaParaLeitura(const QString& pacote, QByteArray& bytes) {
    try {
        LeitorPacote leitor(pacote);
        const QString nome = primeiraEntrada(leitor);
        QByteArray lidos = leitor.le(0, LimiteArquivo, senha());
        // The caller's bytes are assigned only after the copy is written, so they stay unchanged
        // when this fails.
        gravaCopia(QDir(DM1::Caminho).filePath(nome), lidos);
        bytes = std::move(lidos);
        return nome;
    } catch (const AppError& erro) {
        mostraFalha(erro.message());
        return {};
    }
}

// Errors are swallowed, and the name is not checked with NomeSimples. An empty or unreadable
// package gives an empty name.
QString PrimeiroArquivoZip(const QString& pacote) {
    try {
        const LeitorPacote leitor(pacote);
        return leitor.entradas().isEmpty() ? QString() : leitor.entradas().constFirst().nome;
    } catch (const AppError&) {
        return {};
    }
}

} // namespace Pacotes
