#include "transfer/OrigemCsv.h"

#include "core/base/AppError.h"
#include "core/base/Utf8.h"
#include "core/base/Win1252.h"
#include "transfer/BaseTemporaria.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

namespace {

QString aspas(const QString& arquivo) {
    return QLatin1Char('"') + arquivo + QLatin1Char('"');
}

// The file's text: UTF-8 when every byte is, Windows-1252 when it has no UTF-8 sequence at all. A file
// that mixes both would come in half garbled either way, so it is refused with the line of the byte.
QString texto(const QByteArray& bytes, const QString& arquivo) {
    if (const qsizetype nulo = bytes.indexOf('\0'); nulo >= 0)
        throw AppError(
            QStringLiteral("O arquivo %1 tem um caractere nulo (código 0) na linha %2: um arquivo CSV "
                           "é texto e não os tem. Nada foi importado.")
                .arg(aspas(arquivo))
                .arg(Utf8::linhaDoByte(bytes, nulo)));
    const bool marca = bytes.startsWith("\xEF\xBB\xBF");
    const Utf8::Exame utf8 = Utf8::examina(bytes);
    if (utf8.invalido < 0)
        return QString::fromUtf8(marca ? bytes.mid(3) : bytes);
    if (!marca && !utf8.multibyte)
        return Win1252::toUnicode(bytes);
    throw AppError(QStringLiteral("O arquivo %1 está em UTF-8, mas %2 Nada foi importado.")
                       .arg(aspas(arquivo), Utf8::falha(bytes, utf8.invalido)));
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

struct Linha {
    QStringList campos;
    qsizetype numero = 0; // the line of the file on which it begins
};

// Splits the text into records. A double quote opens a quoted field only at the start of a field, and
// that field ends at a quote followed by the separator or the end of its line (two quotes inside stand
// for one); a quote anywhere else is text, and so is a field whose quotes do not close it that way, so
// that a value written as it is (as the program's export writes it) reads back the same.
class LeitorLinhas {
public:
    LeitorLinhas(const QString& conteudo, QChar sep, const QString& arquivo)
        : t_(conteudo), sep_(sep), arquivo_(arquivo) {}

    QList<Linha> todas() {
        QList<Linha> lista;
        while (i_ < t_.size()) {
            Linha linha{{}, numero_};
            bool fim = false;
            while (!fim) {
                linha.campos << campo();
                fim = i_ >= t_.size() || !ehSeparador();
                if (!fim)
                    ++i_;
                else
                    fimDeLinha();
            }
            if (linha.campos.size() > 1 || !linha.campos.first().isEmpty())
                lista << linha;
        }
        return lista;
    }

private:
    bool ehSeparador() const { return t_.at(i_) == sep_; }
    bool ehQuebra(qsizetype i) const {
        return t_.at(i) == QLatin1Char('\r') || t_.at(i) == QLatin1Char('\n');
    }

    void fimDeLinha() {
        if (i_ < t_.size() && t_.at(i_) == QLatin1Char('\r'))
            ++i_;
        if (i_ < t_.size() && t_.at(i_) == QLatin1Char('\n'))
            ++i_;
        ++numero_;
    }

    QString campo() {
        if (i_ < t_.size() && t_.at(i_) == QLatin1Char('"'))
            if (auto entre = entreAspas())
                return *entre;
        const qsizetype inicio = i_;
        while (i_ < t_.size() && !ehSeparador() && !ehQuebra(i_))
            ++i_;
        return t_.mid(inicio, i_ - inicio);
    }

    // The quoted field that starts here, or none when its quotes do not close it (nothing consumed).
    std::optional<QString> entreAspas() {
        QString valor;
        qsizetype linhas = 0;
        for (qsizetype j = i_ + 1; j < t_.size(); ++j) {
            const QChar c = t_.at(j);
            if (c == QLatin1Char('\n') ||
                (c == QLatin1Char('\r') && (j + 1 >= t_.size() || t_.at(j + 1) != QLatin1Char('\n'))))
                ++linhas;
            if (c != QLatin1Char('"')) {
                valor += c;
                continue;
            }
            if (j + 1 < t_.size() && t_.at(j + 1) == QLatin1Char('"')) {
                valor += c;
                ++j;
                continue;
            }
            if (j + 1 < t_.size() && t_.at(j + 1) != sep_ && !ehQuebra(j + 1))
                return std::nullopt;
            i_ = j + 1;
            numero_ += linhas;
            return valor;
        }
        throw AppError(
            QStringLiteral("O arquivo %1 tem na linha %2 um campo que abre aspas e não as fecha até o "
                           "fim do arquivo. Nada foi importado.")
                .arg(aspas(arquivo_))
                .arg(numero_));
    }

    const QString& t_;
    QChar sep_;
    QString arquivo_;
    qsizetype i_ = 0;
    qsizetype numero_ = 1;
};

QString nomeTabela(const QString& arquivo) {
    return QFileInfo(arquivo).completeBaseName();
}

} // namespace

ArquivoTabela OrigemCsv::tabela(const QString& arquivo) {
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Não foi possível abrir o arquivo \"") + arquivo +
                       QStringLiteral("\": ") + file.errorString());
    const QString conteudo = texto(file.readAll(), arquivo);
    const QList<Linha> todas = LeitorLinhas(conteudo, separador(conteudo), arquivo).todas();
    if (todas.isEmpty())
        throw AppError(QStringLiteral("O arquivo \"") + arquivo +
                       QStringLiteral("\" não tem a linha dos nomes dos campos."));
    QList<CampoTabela> campos;
    for (const QString& nome : todas.first().campos) {
        CampoTabela campo;
        campo.nome = nome.trimmed();
        campos << campo;
    }
    ArquivoTabela tabela(campos);
    for (qsizetype n = 1; n < todas.size(); ++n) {
        const QStringList& linha = todas.at(n).campos;
        if (linha.size() > campos.size())
            throw AppError(QStringLiteral("A linha %1 do arquivo tem mais campos (%2) que a primeira (%3).")
                               .arg(todas.at(n).numero)
                               .arg(linha.size())
                               .arg(campos.size()));
        QVariantList valores;
        for (qsizetype c = 0; c < campos.size(); ++c) {
            const QString valor = linha.value(c);
            // A file has no nulls: a blank field is an empty text, which a date or number place
            // takes as NULL (ParametroImportacao) and a text column as it is.
            valores << QVariant(valor.isEmpty() ? QStringLiteral("") : valor);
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
