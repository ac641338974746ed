/*
 * Unpacks a version package into a folder only after its signed manifest has vouched for every
 * entry. Entry names are screened first. The manifest and signature are read within 64 KiB and
 * checked against the module, version numbers and public key. Any other entry must be named in the
 * manifest. Each file the manifest lists is then extracted and compared by SHA-256 and size, and
 * the manifest and signature are written to the folder last.
 */
#include "core/app/PacoteVersao.h"

#include "core/app/LeitorPacote.h"
#include "core/app/Pacotes.h"
#include "core/base/AppError.h"
#include "core/security/AtualizacaoPrograma.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace PacoteVersao {

namespace {

// A manifest and a signature are a few lines.
constexpr qint64 limiteManifesto = 64 * 1024;

// QSaveFile makes the target appear only on commit, so a short write or failed commit throws with
// the file's error and leaves no partial file behind.
void grava(const QString& arquivo, const QByteArray& bytes) {
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly) || saida.write(bytes) != bytes.size() || !saida.commit())
        throw AppError(saida.errorString());
}

// A missing entry refuses the package instead of passing -1 on to the reader.
int indice(const LeitorPacote& leitor, const QString& nome) {
    const int i = leitor.indice(nome);
    if (i < 0)
        throw AppError(QStringLiteral("O pacote não traz \"") + nome + QStringLiteral("\"."));
    return i;
}

} // namespace

void desempacota(const QString& pacote, const QString& pasta, const QString& nomePrograma,
                 const QString& modulo, int numero, int atual, const QByteArray& chavePublicaPem) {
    LeitorPacote leitor(pacote);
    QSet<QString> nomes;
    // Names are screened before anything is read. A name with a folder, "..", drive or control
    // character refuses the package, and so does a name that appears twice, so the set below holds
    // exactly one name per entry.
    for (const LeitorPacote::Entrada& entrada : leitor.entradas()) {
        if (!Pacotes::NomeSimples(entrada.nome) || nomes.contains(entrada.nome))
            throw AppError(QStringLiteral("O pacote traz um nome de arquivo inválido: \"") + entrada.nome +
                           QStringLiteral("\"."));
        nomes.insert(entrada.nome);
    }
    const QByteArray senha = Pacotes::SenhaPacote();
    const QString nomeManifesto = nomePrograma + QStringLiteral(".manifesto");
    const QString nomeAssinatura = nomePrograma + QStringLiteral(".sig");
    const QByteArray manifesto = leitor.le(indice(leitor, nomeManifesto), limiteManifesto, senha);
    const QByteArray assinatura = leitor.le(indice(leitor, nomeAssinatura), limiteManifesto, senha);
    const auto arquivos = AtualizacaoPrograma::confereManifesto(nomePrograma, manifesto, assinatura, modulo,
                                                                numero, atual, chavePublicaPem);
    if (!arquivos)
        throw AppError(QStringLiteral("O manifesto do pacote não tem uma assinatura válida desta versão."));
    // Once the manifest and signature are taken out of the set, any leftover entry the manifest
    // does not list refuses the package, even though it would never be unpacked.
    nomes.remove(nomeManifesto);
    nomes.remove(nomeAssinatura);
    for (const QString& nome : nomes)
        if (!arquivos->contains(nome))
            throw AppError(QStringLiteral("O pacote traz \"") + nome +
                           QStringLiteral("\", que o manifesto não menciona."));
    const QDir destino(pasta);
    // The loop follows the manifest, not the package, so a listed file missing from the package
    // throws through indice.
    for (auto arquivo = arquivos->cbegin(); arquivo != arquivos->cend(); ++arquivo) {
        const QString& nome = arquivo.key();
        const QString alvo = destino.filePath(nome);
        const QByteArray sha256 = leitor.extrai(indice(leitor, nome), alvo, arquivo->tamanho, senha);
        // Both the digest and the size on disk must match. The manifest's size was also the
        // extraction limit.
        if (sha256 != arquivo->sha256 || QFileInfo(alvo).size() != arquivo->tamanho)
            throw AppError(QStringLiteral("O arquivo \"") + nome +
                           QStringLiteral("\" do pacote não confere com o manifesto."));
    }
    // These are written only after every file has checked, so they reach pasta only when the whole
    // unpack succeeded.
    grava(destino.filePath(nomeManifesto), manifesto);
    grava(destino.filePath(nomeAssinatura), assinatura);
}

} // namespace PacoteVersao
