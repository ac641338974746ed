/*
 * Keeps the program file on disk and the one stored in the module's CONFIGURACOES row at the same
 * version, each with its manifest and signature. atualiza compares the stored version with the
 * running one. When the store is older, guarda overwrites it from the local files; when it is
 * newer, instala writes it over the local files; equal versions do nothing. Both ways check the
 * package through Pacote::confere before anything is written.
 */
#include "core/security/DistribuicaoPrograma.h"

#include "core/base/AppError.h"
#include "core/base/Funcoes.h"
#include "core/data/Database.h"
#include "core/security/Assinatura.h"
#include "core/security/ManifestoPrograma.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace DistribuicaoPrograma {

namespace {

QByteArray conteudo(const QString& arquivo) {
    QFile file(arquivo);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program file with its manifest and the manifest's signature.
struct Pacote {
    QByteArray programa;
    QByteArray manifesto;
    QByteArray assinatura;

    // Signed by the release key as exactly that module's program of that version.
    bool confere(const QString& modulo, int versao, const QByteArray& chave) const {
        // The signature is checked before the manifest is parsed. The manifest must then describe
        // this module, this version and these very program bytes.
        if (!Assinatura::confere(manifesto, assinatura, chave))
            return false;
        const auto lido = ManifestoPrograma::le(manifesto);
        return lido && lido->descreve(modulo, versao, programa);
    }
};

bool guarda(Database& db, qint64 id, const QString& modulo, const QString& arquivo, int versao,
            const QByteArray& chave) {
    const Pacote pacote{conteudo(arquivo), conteudo(arquivoManifesto(arquivo)),
                        conteudo(arquivoAssinatura(arquivo))};
    if (!pacote.confere(modulo, versao, chave))
        return false;
    // The copy kept beside the program by an earlier replacement is dropped once the local program
    // is accepted for storage.
    QFile::remove(arquivo + QLatin1Char('_'));
    // All three byte arrays and the version go in one statement, so the row never pairs a program
    // with another version's manifest.
    db.exec(
        QStringLiteral("update CONFIGURACOES set EXE = ?, MANIFESTOEXE = ?, ASSINATURAEXE = ?, VERSAOEXE = ? "
                       "where ID = ?"),
        {pacote.programa, pacote.manifesto, pacote.assinatura, versao, id});
    return true;
}

// Opens the new file beside the old one; commit() renames it into place in one step.
void abre(QSaveFile& novo, const QByteArray& dados, QFileDevice::Permissions permissoes) {
    if (!novo.open(QIODevice::WriteOnly) || novo.write(dados) != dados.size() ||
        !novo.setPermissions(permissoes))
        throw AppError(QStringLiteral("Não foi possível gravar a nova versão do programa em \"%1\" (%2).")
                           .arg(novo.fileName(), novo.errorString()));
}

void confirma(QSaveFile& novo) {
    if (!novo.commit())
        throw AppError(QStringLiteral("Não foi possível gravar a nova versão do programa em \"%1\" (%2).")
                           .arg(novo.fileName(), novo.errorString()));
}

Resultado instala(Database& db, qint64 id, const QString& modulo, const QString& arquivo, int versao,
                  const QByteArray& chave) {
    QSqlQuery linha = db.exec(
        QStringLiteral("select EXE, MANIFESTOEXE, ASSINATURAEXE from CONFIGURACOES where ID = ?"), {id});
    if (!linha.next())
        return Resultado::Nada;
    const Pacote pacote{linha.value(0).toByteArray(), linha.value(1).toByteArray(),
                        linha.value(2).toByteArray()};
    if (!pacote.confere(modulo, versao, chave))
        return Resultado::AssinaturaInvalida;

    const QFileDevice::Permissions leitura =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QSaveFile novoPrograma(arquivo);
    // The new program takes the current file's permissions, which keeps its execute rights. The
    // manifest and signature get read-write for the owner and read for others.
    abre(novoPrograma, pacote.programa, QFileInfo(arquivo).permissions());
    QSaveFile novoManifesto(arquivoManifesto(arquivo));
    abre(novoManifesto, pacote.manifesto, leitura);
    QSaveFile novaAssinatura(arquivoAssinatura(arquivo));
    abre(novaAssinatura, pacote.assinatura, leitura);
    const QString anterior = arquivo + QLatin1Char('_');
    QFile::remove(anterior);
    // The copy is made after all three temporary files are written and before any is committed. An
    // exception here drops them uncommitted and leaves the installed files as they were.
    if (!Funcoes::CopiaArquivo(arquivo, anterior))
        throw AppError(
            QStringLiteral("Não foi possível guardar uma cópia do programa em \"%1\".").arg(anterior));
    confirma(novoPrograma);
    confirma(novoManifesto);
    confirma(novaAssinatura);
    return Resultado::Substituido;
}

} // namespace

QString arquivoManifesto(const QString& arquivoPrograma) {
    return arquivoPrograma + QStringLiteral(".manifesto");
}

QString arquivoAssinatura(const QString& arquivoPrograma) {
    return arquivoPrograma + QStringLiteral(".sig");
}

Resultado atualiza(Database& db, const QString& modulo, const QString& arquivoPrograma, int versao,
                   const QByteArray& chavePublicaPem) {
    if (versao <= 0 || chavePublicaPem.isEmpty())
        return Resultado::Nada;
    QSqlQuery linha =
        db.exec(QStringLiteral("select ID, VERSAOEXE from CONFIGURACOES where MODULO = ?"), {modulo});
    // A new database's row is made by the settings window; the file waits for it.
    if (!linha.next())
        return Resultado::Nada;
    const qint64 id = linha.value(0).toLongLong();
    const int guardada = linha.value(1).toInt();
    // The query is finished before guarda or instala run further statements on the same
    // connection.
    linha.finish();
    // For example, a stored 34 with a running 35 stores the running files. A stored 36 with a
    // running 35 installs version 36, checked against 36 rather than against the running version.
    if (guardada < versao)
        return guarda(db, id, modulo, arquivoPrograma, versao, chavePublicaPem) ? Resultado::Guardado
                                                                                : Resultado::Nada;
    if (guardada > versao)
        return instala(db, id, modulo, arquivoPrograma, guardada, chavePublicaPem);
    return Resultado::Nada;
}

} // namespace DistribuicaoPrograma
