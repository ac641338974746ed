/*
 * Writes and reads the table files kept inside transfer packages. grava builds the file in a
 * temporary folder from rows keyed by field name, then has Pacotes compress it onto the package
 * path. abre unpacks a package into memory and reads the table from those bytes. It then checks
 * that every named field is present, that texts fit their sizes, and that the caller's own check
 * passes, and it reports any refusal through UiService. blob and texto turn statements into
 * Windows-1252 bytes and back.
 */
#include "transfer/PacoteTabela.h"

#include "core/app/Pacotes.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Win1252.h"
#include "core/data/GravadorTabela.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace PacoteTabela {

namespace {

// A text longer than its field would not fit the column it goes to: refused with the row and the field.
void confereTamanhos(const ArquivoTabela& tabela, const QList<CampoTabela>& campos) {
    for (const CampoTabela& campo : campos) {
        // Only text fields with a positive size are measured. abre has already made sure every
        // field exists. Rows are counted from 1 in the message, so the first row is "linha 1".
        if (campo.tipo != CampoTabela::Tipo::Texto || campo.tamanho <= 0)
            continue;
        const int coluna = tabela.indiceCampo(campo.nome);
        for (int linha = 0; linha < tabela.linhas(); ++linha) {
            const qsizetype tamanho = tabela.valor(linha, coluna).toString().size();
            if (tamanho > campo.tamanho)
                throw AppError(QStringLiteral("A linha %1 do arquivo traz no campo \"%2\" um texto de %3 "
                                              "caracteres; o máximo é %4.")
                                   .arg(linha + 1)
                                   .arg(campo.nome)
                                   .arg(tamanho)
                                   .arg(campo.tamanho));
        }
    }
}

} // namespace

bool grava(const QList<QVariantMap>& linhas, const QList<CampoTabela>& campos, const QString& arquivo,
           const QString& extensao, UiService::Resposta& lembrada) {
    using Resposta = UiService::Resposta;
    try {
        const QString pacote = Pacotes::NomePacote(arquivo);
        // lembrada is read and written: after an All, later calls skip the question; after a No,
        // the old package is left as it was and false is returned.
        if (QFile::exists(pacote) && lembrada != Resposta::SimParaTodos) {
            lembrada = UiService::instance().confirmacaoTodos(
                QStringLiteral("Substituir o arquivo existente?"), Resposta::Sim);
            if (lembrada == Resposta::Nao)
                return false;
        }
        // The file is made apart, under the package's name with its kind's extension: the path chosen
        // may be the package itself (X.zip), which stays as it was until the new one is whole.
        QTemporaryDir pasta;
        if (!pasta.isValid())
            throw AppError(pasta.errorString());
        // chopped(4) drops the package name's last four characters, so "X.zip" with extensao
        // ".imp" gives "X.imp".
        const QString nome = QFileInfo(pacote).fileName().chopped(4) + extensao;
        const QString feito = pasta.filePath(nome);
        GravadorTabela gravador(feito, campos);
        for (const QVariantMap& l : linhas) {
            QVariantList valores;
            for (const CampoTabela& campo : campos)
                valores.append(l.value(campo.nome));
            gravador.adiciona(valores);
        }
        // Closed before compressing, so the file on disk is complete.
        gravador.fecha();
        return Pacotes::CompactaArquivo(feito, pacote, true);
    } catch (const AppError&) {
        return false;
    }
}

std::optional<ArquivoTabela> abre(const QString& pacote, const QString& falha,
                                  const QList<CampoTabela>& campos, bool apagaSeFalhar,
                                  const Conferencia& confere) {
    QByteArray bytes;
    // Gives the inner file's bytes in memory and its name; an empty name means unpacking failed.
    const QString nome = Pacotes::DescompactaParaLeitura(pacote, bytes);
    if (nome.isEmpty()) {
        UiService::instance().informacao(QStringLiteral("Erro ao descompactar o arquivo!"));
        return std::nullopt;
    }
    // The unpacked file's place, used only to delete it; the table is read from the bytes.
    const QString arquivo = QDir(DM1::Caminho).filePath(nome);
    try {
        ArquivoTabela tabela = ArquivoTabela::leBytes(bytes);
        for (const CampoTabela& campo : campos)
            if (tabela.indiceCampo(campo.nome) < 0)
                throw AppError(QStringLiteral("O arquivo não tem o campo \"") + campo.nome +
                               QStringLiteral("\"."));
        confereTamanhos(tabela, campos);
        const QString erro = confere ? confere(tabela) : QString();
        if (!erro.isEmpty())
            throw AppError(erro);
        // Deleted only after every check has passed.
        QFile::remove(arquivo);
        return tabela;
    } catch (const AppError& erro) {
        if (apagaSeFalhar)
            QFile::remove(arquivo);
        UiService::instance().informacao(falha + QStringLiteral("\r\n\r\n") + erro.message());
        return std::nullopt;
    }
}

QVariant blob(const QVariant& texto) {
    // A null stays null rather than becoming empty bytes.
    return texto.isNull() ? QVariant() : QVariant(Win1252::fromUnicode(texto.toString()));
}

QVariant texto(const QVariant& blob) {
    if (blob.isNull())
        return {};
    // A value that is not held as bytes is taken as its text.
    return blob.typeId() == QMetaType::QByteArray ? Win1252::toUnicode(blob.toByteArray()) : blob.toString();
}

} // namespace PacoteTabela
