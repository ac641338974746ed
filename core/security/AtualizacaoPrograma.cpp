/*
 * Checks a version package unpacked into a folder and installs it beside the running program.
 * confereManifesto is the gate: it verifies the manifest's signature, then returns every file the
 * version may hold, the program included, with its size and SHA-256. The local confere then
 * demands that the folder hold exactly those files, besides the manifest and signature. instala
 * writes every file of the folder into QSaveFile objects beside the program, keeps a copy of the
 * old program, and only then commits them.
 */
#include "core/security/AtualizacaoPrograma.h"

#include "core/base/AppError.h"
#include "core/base/Funcoes.h"
#include "core/base/VersaoPrograma.h"
#include "core/security/Assinatura.h"
#include "core/security/LinhasManifesto.h"
#include "core/security/ManifestoPrograma.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>

#include <memory>
#include <vector>

namespace AtualizacaoPrograma {

namespace {

QByteArray conteudo(const QString& arquivo) {
    QFile file(arquivo);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray resumo(const QByteArray& dados) {
    return QCryptographicHash::hash(dados, QCryptographicHash::Sha256).toHex();
}

// A name passes only as a bare file name: no slash, backslash or colon, not empty, and not "." or
// "..". This keeps a listed name from reaching outside the folder.
bool nomeSimples(const QString& nome) {
    static const QRegularExpression simples(QStringLiteral("^[^/\\\\:]+$"));
    return simples.match(nome).hasMatch() && nome != QStringLiteral(".") && nome != QStringLiteral("..");
}

// The further files the manifest lists ("arquivo=<name> <bytes> <sha256>"), by name; none when a line
// does not read.
std::optional<QMap<QString, Arquivo>> listados(const QByteArray& manifesto) {
    static const QRegularExpression linhaArquivo(
        QStringLiteral("^(.+)\\s+(\\d{1,12})\\s+([0-9a-fA-F]{64})$"));
    QMap<QString, Arquivo> arquivos;
    for (const QByteArray& linha : LinhasManifesto::arquivos(manifesto)) {
        // For example, "dados.bin 2048" followed by 64 hex digits gives the name "dados.bin", the
        // size 2048 and the digest in lower case. A line that does not match, a name that is not
        // bare, or a name listed twice drops the whole list.
        const QRegularExpressionMatch m = linhaArquivo.match(QString::fromUtf8(linha));
        const QString nome = m.captured(1).trimmed();
        if (!m.hasMatch() || !nomeSimples(nome) || arquivos.contains(nome))
            return std::nullopt;
        arquivos.insert(nome, Arquivo{m.captured(2).toLongLong(), m.captured(3).toLower().toLatin1()});
    }
    return arquivos;
}

// Whether the folder holds exactly the signed program of that version and the files its manifest lists.
bool confere(const QDir& pasta, const QString& nome, const QString& modulo, int numero, int atual,
             const QByteArray& chave) {
    const QByteArray manifesto = conteudo(pasta.filePath(nome + QStringLiteral(".manifesto")));
    const QByteArray assinatura = conteudo(pasta.filePath(nome + QStringLiteral(".sig")));
    const auto arquivos = confereManifesto(nome, manifesto, assinatura, modulo, numero, atual, chave);
    if (!arquivos)
        return false;
    const QStringList proprios{nome + QStringLiteral(".manifesto"), nome + QStringLiteral(".sig")};
    // Hidden and system files are listed too, so no extra file escapes the check. Each file other
    // than the manifest and signature must be listed, with the same size and digest.
    const QStringList presentes = pasta.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& arquivo : presentes) {
        if (proprios.contains(arquivo))
            continue;
        const QByteArray bytes = conteudo(pasta.filePath(arquivo));
        if (!arquivos->contains(arquivo) || bytes.size() != arquivos->value(arquivo).tamanho ||
            resumo(bytes) != arquivos->value(arquivo).sha256)
            return false;
    }
    // A listed file that is absent from the folder also fails the package.
    for (const QString& arquivo : arquivos->keys())
        if (!presentes.contains(arquivo))
            return false;
    return true;
}

void grava(QSaveFile& novo, const QByteArray& dados, QFileDevice::Permissions permissoes) {
    if (!novo.open(QIODevice::WriteOnly) || novo.write(dados) != dados.size() ||
        !novo.setPermissions(permissoes))
        throw AppError(QStringLiteral("Não foi possível gravar a nova versão do programa em \"%1\" (%2).")
                           .arg(novo.fileName(), novo.errorString()));
}

} // namespace

std::optional<QMap<QString, Arquivo>> confereManifesto(const QString& nome, const QByteArray& manifesto,
                                                       const QByteArray& assinatura, const QString& modulo,
                                                       int numero, int atual, const QByteArray& chave) {
    // The signature is checked before any line of the manifest is parsed.
    if (chave.isEmpty() || !Assinatura::confere(manifesto, assinatura, chave))
        return std::nullopt;
    const auto linhas = LinhasManifesto::le(manifesto);
    const auto lido = ManifestoPrograma::le(manifesto);
    auto arquivos = listados(manifesto);
    if (!linhas || !lido || !arquivos)
        return std::nullopt;
    static const QRegularExpression bytes(QStringLiteral("^\\d{1,12}$"));
    const QString versao = QString::fromLatin1(linhas->value("versao"));
    const QString tamanho = QString::fromLatin1(linhas->value("tamanho"));
    // The manifest is refused in any of these cases: its version's joined digits differ from
    // numero, numero is not above atual, the module or the parsed version differ, or the size is
    // not 1 to 12 digits or is 0. It is also refused when a further file takes the name of the
    // program, manifest or signature.
    if (numeroJunto(versao) != numero || numero <= atual || lido->modulo != modulo ||
        lido->versao != VersaoPrograma::numero(versao) || !bytes.match(tamanho).hasMatch() ||
        tamanho.toLongLong() <= 0 || arquivos->contains(nome) ||
        arquivos->contains(nome + QStringLiteral(".manifesto")) ||
        arquivos->contains(nome + QStringLiteral(".sig")))
        return std::nullopt;
    // The program file joins the list with the manifest's size and the digest ManifestoPrograma
    // read, so confere checks it like any other file.
    arquivos->insert(nome, Arquivo{tamanho.toLongLong(), lido->sha256});
    return arquivos;
}

int numeroJunto(const QString& versao) {
    QString digitos;
    for (const QChar c : versao)
        if (c.isDigit())
            digitos += c;
    bool ok = false;
    // Only the first nine digits are kept, so the number fits an int. For example,
    // "12.3.4567890123" joins to 1234567890123 and gives 123456789.
    const int numero = digitos.left(9).toInt(&ok);
    return ok ? numero : 0;
}

bool instala(const QString& pasta, const QString& arquivoPrograma, const QString& modulo, int numero,
             int atual, const QByteArray& chavePublicaPem) {
    const QDir origem(pasta);
    const QString nome = QFileInfo(arquivoPrograma).fileName();
    if (chavePublicaPem.isEmpty() || !confere(origem, nome, modulo, numero, atual, chavePublicaPem))
        return false;
    const QDir destino = QFileInfo(arquivoPrograma).absoluteDir();
    // The program file gets execute rights for all. Every other file, the manifest and signature
    // included, gets read-write for the owner and read for group and others.
    const QFileDevice::Permissions leitura =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QFileDevice::Permissions executavel =
        leitura | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // Every file is written aside first; they take their places once all of them are written.
    std::vector<std::unique_ptr<QSaveFile>> novos;
    // If any write throws, the QSaveFile objects already made are destroyed uncommitted and
    // discard their temporary files, so no file in place changes.
    for (const QString& arquivo : origem.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        novos.push_back(std::make_unique<QSaveFile>(destino.filePath(arquivo)));
        grava(*novos.back(), conteudo(origem.filePath(arquivo)), arquivo == nome ? executavel : leitura);
    }
    // Any earlier copy is removed first. A program file that does not exist yet needs no copy.
    const QString anterior = arquivoPrograma + QLatin1Char('_');
    QFile::remove(anterior);
    if (QFile::exists(arquivoPrograma) && !Funcoes::CopiaArquivo(arquivoPrograma, anterior))
        throw AppError(
            QStringLiteral("Não foi possível guardar uma cópia do programa em \"%1\".").arg(anterior));
    for (const auto& novo : novos)
        if (!novo->commit())
            throw AppError(QStringLiteral("Não foi possível gravar a nova versão do programa em \"%1\" (%2).")
                               .arg(novo->fileName(), novo->errorString()));
    return true;
}

} // namespace AtualizacaoPrograma
