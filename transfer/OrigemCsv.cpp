#include "transfer/OrigemCsv.h"

#include "core/base/AppError.h"
#include "core/base/Win1252.h"
#include "transfer/BaseTemporaria.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

QString texto(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString lido = utf8(bytes);
    if (!utf8.hasError())
        return lido.startsWith(QChar(0xFEFF)) ? lido.mid(1) : lido;
    return Win1252::toUnicode(bytes);
}

// The separator that the first line, outside quotes, uses most.
QChar separador(const QString& conteudo) {
    int contagem[3] = {0, 0, 0};
    const QChar opcoes[3] = {QLatin1Char(';'), QLatin1Char(','), QLatin1Char('\t')};
    bool aspas = false;
    for (const QChar c : conteudo) {
        if (c == QLatin1Char('"'))
            aspas = !aspas;
        else if (!aspas && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        for (int i = 0; i < 3; ++i)
            contagem[i] += !aspas && c == opcoes[i];
    }
    int melhor = 0;
    for (int i = 1; i < 3; ++i)
        if (contagem[i] > contagem[melhor])
            melhor = i;
    return opcoes[melhor];
}

// The lines of the file as fields, quotes taken off.
QList<QStringList> linhas(const QString& conteudo, QChar sep) {
    QList<QStringList> todas;
    QStringList linha;
    QString campo;
    bool aspas = false;
    bool temAlgo = false;
    for (qsizetype i = 0; i < conteudo.size(); ++i) {
        const QChar c = conteudo.at(i);
        if (aspas) {
            if (c != QLatin1Char('"'))
                campo += c;
            else if (i + 1 < conteudo.size() && conteudo.at(i + 1) == QLatin1Char('"'))
                campo += c, ++i;
            else
                aspas = false;
        } else if (c == QLatin1Char('"')) {
            aspas = temAlgo = true;
        } else if (c == sep) {
            linha << campo;
            campo.clear();
            temAlgo = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < conteudo.size() && conteudo.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (temAlgo || !campo.isEmpty())
                todas << (linha << campo);
            linha.clear();
            campo.clear();
            temAlgo = false;
        } else {
            campo += c;
        }
    }
    if (temAlgo || !campo.isEmpty())
        todas << (linha << campo);
    return todas;
}

QString nomeTabela(const QString& arquivo) {
    return QFileInfo(arquivo).completeBaseName();
}

} // namespace

ArquivoTabela OrigemCsv::tabela(const QString& arquivo) {
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Não foi possível abrir o arquivo \"") + arquivo +
                       QStringLiteral("\": ") + file.errorString());
    const QString conteudo = texto(file.readAll());
    const QList<QStringList> todas = linhas(conteudo, separador(conteudo));
    if (todas.isEmpty())
        throw AppError(QStringLiteral("O arquivo \"") + arquivo +
                       QStringLiteral("\" não tem a linha dos nomes dos campos."));
    QList<CampoTabela> campos;
    for (const QString& nome : todas.first()) {
        CampoTabela campo;
        campo.nome = nome.trimmed();
        campos << campo;
    }
    ArquivoTabela tabela(campos);
    for (qsizetype n = 1; n < todas.size(); ++n) {
        const QStringList& linha = todas.at(n);
        if (linha.size() > campos.size())
            throw AppError(QStringLiteral("A linha %1 do arquivo tem mais campos (%2) que a primeira (%3).")
                               .arg(n + 1)
                               .arg(linha.size())
                               .arg(campos.size()));
        QVariantList valores;
        for (qsizetype c = 0; c < campos.size(); ++c) {
            const QString valor = linha.value(c);
            valores << (valor.isEmpty() ? QVariant() : QVariant(valor));
        }
        tabela.adiciona(std::move(valores));
    }
    return tabela;
}

void OrigemCsv::conecta(const QString&) {
    tabela(arquivo_);
}

ArquivoTabela OrigemCsv::le(const QString& consulta) {
    BaseTemporaria base;
    base.copia(nomeTabela(arquivo_), tabela(arquivo_));
    if (consulta.trimmed().isEmpty())
        return base.consulta(QStringLiteral("select * from \"") +
                             nomeTabela(arquivo_).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                             QLatin1Char('"'));
    return base.consulta(consulta);
}
