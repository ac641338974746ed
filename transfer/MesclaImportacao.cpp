#include "transfer/MesclaImportacao.h"

#include "core/app/LiteralSql.h"
#include "core/app/Parametros.h"
#include "core/base/AppError.h"

#include <QRegularExpression>

namespace {

QHash<QString, int> indice(const QStringList& campos) {
    QHash<QString, int> nomes;
    for (qsizetype i = campos.size() - 1; i >= 0; --i)
        nomes.insert(campos.at(i).toUpper(), int(i));
    return nomes;
}

// A name that a token may give a field: what can never be SQL between "<" and ">".
bool nomeDeCampo(const QString& nome) {
    static const QRegularExpression nomeValido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return nomeValido.match(nome).hasMatch();
}

} // namespace

void MesclaImportacao::conferencia(const QStringList& campos, const QVariantList& valores) {
    limpaConferencia();
    if (valores.isEmpty())
        conferenciaSemLinha_ = indice(campos);
    else
        camposConferencia_ = indice(campos);
    conferencia_ = valores;
}

void MesclaImportacao::limpaConferencia() {
    camposConferencia_.clear();
    conferencia_.clear();
    conferenciaSemLinha_.clear();
}

void MesclaImportacao::origem(const QStringList& campos, const QString& dica) {
    camposOrigem_ = indice(campos);
    nomesOrigem_ = campos;
    dica_ = dica;
    registro_.clear();
}

void MesclaImportacao::limpa() {
    limpaConferencia();
    origem({});
}

std::optional<QVariant> MesclaImportacao::valor(const QString& nome) const {
    const QString chave = nome.toUpper();
    if (instituicao_ && chave == QStringLiteral("IDINSTITUICAO"))
        return QVariant(*instituicao_);
    if (const auto c = camposConferencia_.constFind(chave); c != camposConferencia_.cend())
        return conferencia_.value(*c);
    if (const auto o = camposOrigem_.constFind(chave); o != camposOrigem_.cend())
        return registro_.value(*o);
    return std::nullopt;
}

void MesclaImportacao::semValor(const QString& nome) const {
    const QString token = QLatin1Char('<') + nome + QLatin1Char('>');
    if (conferenciaSemLinha_.contains(nome.toUpper()))
        throw AppError(QStringLiteral("O comando não pode ser montado: ") + token +
                       QStringLiteral(" é um campo da consulta de conferência, que não retornou registro, e "
                                      "não existe na origem."));
    QString texto =
        QStringLiteral("O comando não pode ser montado: ") + token +
        QStringLiteral(" não é um campo da origem nem da consulta de conferência (campos da "
                       "origem: ") +
        (nomesOrigem_.isEmpty() ? QStringLiteral("nenhum") : nomesOrigem_.join(QStringLiteral(", "))) +
        QStringLiteral(").");
    if (!dica_.isEmpty())
        texto += QLatin1Char(' ') + dica_;
    throw AppError(texto);
}

// Calls token(start, length, name) for each token that names a value, from left to right; AppError for
// a token outside quotes that names none.
template <typename F> void MesclaImportacao::percorre(const QString& comando, F&& token) const {
    qsizetype de = comando.indexOf(QLatin1Char('<'));
    while (de >= 0) {
        const qsizetype ate = comando.indexOf(QLatin1Char('>'), de + 1);
        if (ate < 0)
            return;
        const QString nome = comando.mid(de + 1, ate - de - 1);
        if (valor(nome)) {
            token(de, ate - de + 1, nome);
            de = comando.indexOf(QLatin1Char('<'), ate + 1);
        } else {
            if (nomeDeCampo(nome) && !FuncDB::EntreAspas(comando, de))
                semValor(nome);
            de = comando.indexOf(QLatin1Char('<'), de + 1);
        }
    }
}

QString MesclaImportacao::mescla(const QString& comando) const {
    QString texto;
    qsizetype copiado = 0;
    percorre(comando, [&](qsizetype de, qsizetype tamanho, const QString& nome) {
        texto += QStringView(comando).mid(copiado, de - copiado);
        texto += FuncDB::ValorSQL(*valor(nome), FuncDB::EntreAspas(comando, de));
        copiado = de + tamanho;
    });
    texto += QStringView(comando).mid(copiado);
    return texto;
}

std::optional<MesclaImportacao::Ligada> MesclaImportacao::liga(const QString& comando) const {
    Ligada ligada;
    qsizetype copiado = 0;
    bool isolados = true;
    percorre(comando, [&](qsizetype de, qsizetype tamanho, const QString& nome) {
        const bool aspas = FuncDB::EntreAspas(comando, de);
        qsizetype inicio = de;
        qsizetype fim = de + tamanho;
        if (aspas) {
            // Only a literal that is the token alone: '<X>'.
            const bool sozinho = de > 0 && comando.at(de - 1) == QLatin1Char('\'') && fim < comando.size() &&
                                 comando.at(fim) == QLatin1Char('\'') && !FuncDB::EntreAspas(comando, de - 1);
            isolados = isolados && sozinho;
            --inicio;
            ++fim;
        }
        if (!isolados)
            return;
        ligada.partes << comando.mid(copiado, inicio - copiado);
        ligada.nomes << nome;
        ligada.entreAspas << aspas;
        copiado = fim;
    });
    if (!isolados)
        return std::nullopt;
    ligada.partes << comando.mid(copiado);
    ligada.sql = ligada.comLargura(larguraMaxima);
    return ligada;
}

QString MesclaImportacao::Ligada::comLargura(int largura) const {
    return partes.join(QStringLiteral("cast(? as varchar(%1) character set utf8)").arg(largura));
}

QVariantList MesclaImportacao::parametros(const Ligada& ligada) const {
    QVariantList valores;
    valores.reserve(ligada.nomes.size());
    for (qsizetype i = 0; i < ligada.nomes.size(); ++i) {
        const auto achado = valor(ligada.nomes.at(i));
        if (!achado)
            semValor(ligada.nomes.at(i));
        const QVariant& v = *achado;
        if (v.isNull() && !ligada.entreAspas.at(i)) {
            valores << QVariant(QMetaType::fromType<QString>());
            continue;
        }
        // The literal's text: ValorSQL's form inside quotes, its quotes single again.
        valores << FuncDB::ValorSQL(v, true).replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    return valores;
}
