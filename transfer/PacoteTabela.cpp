#include "transfer/PacoteTabela.h"

#include "core/app/Pacotes.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Win1252.h"
#include "core/data/GravadorTabela.h"

#include <QDir>
#include <QFile>

namespace PacoteTabela {

bool grava(const QList<QVariantMap>& linhas, const QList<CampoTabela>& campos, const QString& arquivo,
           UiService::Resposta& lembrada) {
    using Resposta = UiService::Resposta;
    try {
        const QString pacote = Pacotes::NomePacote(arquivo);
        if (QFile::exists(pacote)) {
            if (lembrada != Resposta::SimParaTodos) {
                lembrada = UiService::instance().confirmacaoTodos(
                    QStringLiteral("Substituir o arquivo existente?"), Resposta::Sim);
                if (lembrada == Resposta::Nao)
                    return false;
            }
            QFile::remove(arquivo);
        }
        GravadorTabela gravador(arquivo, campos);
        for (const QVariantMap& l : linhas) {
            QVariantList valores;
            for (const CampoTabela& campo : campos)
                valores.append(l.value(campo.nome));
            gravador.adiciona(valores);
        }
        gravador.fecha();
        return Pacotes::CompactaArquivo(arquivo, pacote, true);
    } catch (const AppError&) {
        return false;
    }
}

std::optional<ArquivoTabela> abre(const QString& pacote, const QString& falha,
                                  const QList<CampoTabela>& campos, bool apagaSeFalhar) {
    const QString nome = Pacotes::DescompactaArquivo(pacote, false);
    if (nome.isEmpty()) {
        UiService::instance().informacao(QStringLiteral("Erro ao descompactar o arquivo!"));
        return std::nullopt;
    }
    const QString arquivo = QDir(DM1::Caminho).filePath(nome);
    try {
        ArquivoTabela tabela = ArquivoTabela::le(arquivo);
        for (const CampoTabela& campo : campos)
            if (tabela.indiceCampo(campo.nome) < 0)
                throw AppError(QStringLiteral("O arquivo não tem o campo \"") + campo.nome +
                               QStringLiteral("\"."));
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
    return texto.isNull() ? QVariant() : QVariant(Win1252::fromUnicode(texto.toString()));
}

QVariant texto(const QVariant& blob) {
    if (blob.isNull())
        return {};
    return blob.typeId() == QMetaType::QByteArray ? Win1252::toUnicode(blob.toByteArray()) : blob.toString();
}

} // namespace PacoteTabela
