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

// Whether the token at [de, fim) is a literal of its own: '<X>', its quotes not doubled ones.
bool sozinhoEntreAspas(const QString& comando, qsizetype de, qsizetype fim) {
    const auto aspa = [&](qsizetype i) { return i >= 0 && i < comando.size() && comando.at(i) == u'\''; };
    return aspa(de - 1) && aspa(fim) && !aspa(fim + 1) && FuncDB::EntreAspas(comando, de) &&
           !FuncDB::EntreAspas(comando, de - 1) && !(aspa(de - 2) && FuncDB::EntreAspas(comando, de - 2));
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
// a token outside quotes that names none. A token inside a comment or a quoted name is no token: it stays
// as written, so that no value can end a comment or a name and become SQL.
template <typename F> void MesclaImportacao::percorre(const QString& comando, F&& token) const {
    qsizetype de = comando.indexOf(QLatin1Char('<'));
    while (de >= 0) {
        const qsizetype ate = comando.indexOf(QLatin1Char('>'), de + 1);
        if (ate < 0)
            return;
        const QString nome = comando.mid(de + 1, ate - de - 1);
        const FuncDB::TrechoSQL trecho = FuncDB::Trecho(comando, de);
        const bool lugar = trecho == FuncDB::TrechoSQL::Codigo || trecho == FuncDB::TrechoSQL::Texto;
        if (lugar && valor(nome)) {
            token(de, ate - de + 1, nome);
            de = comando.indexOf(QLatin1Char('<'), ate + 1);
        } else {
            if (trecho == FuncDB::TrechoSQL::Codigo && nomeDeCampo(nome))
                semValor(nome);
            de = comando.indexOf(QLatin1Char('<'), de + 1);
        }
    }
}

QString MesclaImportacao::mescla(const QString& comando) const {
    QString texto;
    qsizetype copiado = 0;
    percorre(comando, [&](qsizetype de, qsizetype tamanho, const QString& nome) {
        const QVariant v = *valor(nome);
        // A null alone in its quotes is NULL, as it is when bound: never an empty text that a date or
        // number column would refuse.
        if (v.isNull() && sozinhoEntreAspas(comando, de, de + tamanho)) {
            texto += QStringView(comando).mid(copiado, de - 1 - copiado);
            texto += QStringLiteral("NULL");
            copiado = de + tamanho + 1;
            return;
        }
        texto += QStringView(comando).mid(copiado, de - copiado);
        texto += FuncDB::ValorSQL(v, FuncDB::EntreAspas(comando, de));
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
            isolados = isolados && sozinhoEntreAspas(comando, de, fim);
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

QString MesclaImportacao::Ligada::comLugares(const QStringList& lugares) const {
    QString texto = partes.first();
    for (qsizetype i = 1; i < partes.size(); ++i)
        texto += lugares.at(i - 1) + partes.at(i);
    return texto;
}

QString MesclaImportacao::Ligada::comLargura(int largura) const {
    return partes.join(QStringLiteral("cast(? as varchar(%1) character set utf8)").arg(largura));
}

QVariantList MesclaImportacao::parametros(const Ligada& ligada) const {
    QVariantList valores;
    valores.reserve(ligada.nomes.size());
    for (const QString& nome : ligada.nomes) {
        const auto achado = valor(nome);
        if (!achado)
            semValor(nome);
        valores << *achado;
    }
    return valores;
}
