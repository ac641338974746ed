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

bool nomeSimples(const QString& nome) {
    static const QRegularExpression simples(QStringLiteral("^[^/\\\\:]+$"));
    return simples.match(nome).hasMatch() && nome != QStringLiteral(".") && nome != QStringLiteral("..");
}

// The further files the manifest lists, by name with their SHA-256; none when a line does not read.
std::optional<QMap<QString, QByteArray>> listados(const QByteArray& manifesto) {
    static const QRegularExpression hexa(QStringLiteral("^[0-9a-fA-F]{64}$"));
    QMap<QString, QByteArray> arquivos;
    for (const QByteArray& linha : LinhasManifesto::arquivos(manifesto)) {
        const qsizetype espaco = linha.lastIndexOf(' ');
        const QString nome = QString::fromUtf8(linha.left(espaco).trimmed());
        const QByteArray sha256 = linha.mid(espaco + 1).trimmed();
        if (espaco <= 0 || !nomeSimples(nome) || !hexa.match(QString::fromLatin1(sha256)).hasMatch() ||
            arquivos.contains(nome))
            return std::nullopt;
        arquivos.insert(nome, sha256.toLower());
    }
    return arquivos;
}

// Whether the folder holds exactly the signed program of that version and the files its manifest lists.
bool confere(const QDir& pasta, const QString& nome, const QString& modulo, int numero, int atual,
             const QByteArray& chave) {
    const QByteArray programa = conteudo(pasta.filePath(nome));
    const QByteArray manifesto = conteudo(pasta.filePath(nome + QStringLiteral(".manifesto")));
    const QByteArray assinatura = conteudo(pasta.filePath(nome + QStringLiteral(".sig")));
    if (programa.isEmpty() || !Assinatura::confere(manifesto, assinatura, chave))
        return false;
    const auto linhas = LinhasManifesto::le(manifesto);
    const auto lido = ManifestoPrograma::le(manifesto);
    const auto arquivos = listados(manifesto);
    if (!linhas || !lido || !arquivos)
        return false;
    const QString versao = QString::fromLatin1(linhas->value("versao"));
    if (numeroJunto(versao) != numero || numero <= atual ||
        !lido->descreve(modulo, VersaoPrograma::numero(versao), programa))
        return false;
    const QStringList proprios{nome, nome + QStringLiteral(".manifesto"), nome + QStringLiteral(".sig")};
    const QStringList presentes = pasta.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& arquivo : presentes)
        if (!proprios.contains(arquivo) &&
            (!arquivos->contains(arquivo) ||
             resumo(conteudo(pasta.filePath(arquivo))) != arquivos->value(arquivo)))
            return false;
    for (const QString& arquivo : arquivos->keys())
        if (!presentes.contains(arquivo) || proprios.contains(arquivo))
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

int numeroJunto(const QString& versao) {
    QString digitos;
    for (const QChar c : versao)
        if (c.isDigit())
            digitos += c;
    bool ok = false;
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
    const QFileDevice::Permissions leitura =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QFileDevice::Permissions executavel =
        leitura | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // Every file is written aside first; they take their places once all of them are written.
    std::vector<std::unique_ptr<QSaveFile>> novos;
    for (const QString& arquivo : origem.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        novos.push_back(std::make_unique<QSaveFile>(destino.filePath(arquivo)));
        grava(*novos.back(), conteudo(origem.filePath(arquivo)), arquivo == nome ? executavel : leitura);
    }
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
