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

// A text literal of a statement: its opening and its closing quote.
struct Literal {
    qsizetype abre;
    qsizetype fecha;
};

// The statement's text literals, in order, read as FuncDB::Trecho reads them: a doubled quote stays
// inside; quoted names and comments hold none. One never closed ends with the statement.
QList<Literal> literaisDe(const QString& comando) {
    QList<Literal> literais;
    const qsizetype n = comando.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = comando.at(i);
        const QChar seguinte = i + 1 < n ? comando.at(i + 1) : QChar();
        if (c == u'\'') {
            qsizetype j = i + 1;
            while (j < n && !(comando.at(j) == u'\'' && (j + 1 >= n || comando.at(j + 1) != u'\'')))
                j += comando.at(j) == u'\'' ? 2 : 1;
            literais << Literal{i, j};
            i = j;
        } else if (c == u'"') {
            const qsizetype fim = comando.indexOf(u'"', i + 1);
            i = fim < 0 ? n : fim;
        } else if (c == u'-' && seguinte == u'-') {
            const qsizetype fim = comando.indexOf(u'\n', i);
            i = fim < 0 ? n : fim;
        } else if (c == u'/' && seguinte == u'*') {
            const qsizetype fim = comando.indexOf(QStringLiteral("*/"), i + 2);
            i = fim < 0 ? n : fim + 1;
        }
    }
    return literais;
}

// The character set introducer that ends the text before a literal ("_win1252 "), else empty: it reads
// only a literal, never the expression a longer literal becomes.
qsizetype introdutor(QStringView antes) {
    static const QRegularExpression forma(QStringLiteral("(?<![\\w$\"])_[A-Za-z0-9_$]+\\s*$"));
    const auto m = forma.match(antes);
    return m.hasMatch() ? m.capturedLength() : 0;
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

MesclaImportacao::Ligada MesclaImportacao::liga(const QString& comando) const {
    struct Token {
        qsizetype de;
        qsizetype fim;
        QString nome;
    };
    QList<Token> tokens;
    percorre(comando, [&](qsizetype de, qsizetype tamanho, const QString& nome) {
        tokens << Token{de, de + tamanho, nome};
    });
    const QList<Literal> literais = literaisDe(comando);
    Ligada ligada;
    QString parte; // the statement's text since the last parameter
    const auto parametro = [&](const QString& nome, bool aspas, bool texto) {
        ligada.partes << parte;
        parte.clear();
        ligada.nomes << nome;
        ligada.entreAspas << aspas;
        ligada.noTexto << texto;
    };
    qsizetype copiado = 0;
    qsizetype proximoLiteral = 0;
    for (qsizetype t = 0; t < tokens.size();) {
        const Token& token = tokens.at(t);
        while (proximoLiteral < literais.size() && literais.at(proximoLiteral).fecha < token.de)
            ++proximoLiteral;
        const bool dentro = proximoLiteral < literais.size() && literais.at(proximoLiteral).abre < token.de;
        if (!dentro) {
            parte += QStringView(comando).mid(copiado, token.de - copiado);
            parametro(token.nome, false, false);
            copiado = token.fim;
            ++t;
            continue;
        }
        const Literal& literal = literais.at(proximoLiteral);
        const QStringView antes = QStringView(comando).mid(copiado, literal.abre - copiado);
        // The value goes as the parameter's own text; the literal's pieces keep their character set.
        const QString conjunto = antes.last(introdutor(antes)).toString();
        parte += antes.chopped(conjunto.size());
        copiado = literal.fecha + 1;
        if (literal.abre == token.de - 1 && literal.fecha == token.fim) {
            parametro(token.nome, true, false);
            ++t;
            continue;
        }
        // A longer literal: its text around each token joined to the token's value.
        parte += QLatin1Char('(');
        qsizetype depois = literal.abre + 1;
        for (; t < tokens.size() && tokens.at(t).de < literal.fecha; ++t) {
            const QStringView pedaco = QStringView(comando).mid(depois, tokens.at(t).de - depois);
            if (!pedaco.isEmpty())
                parte += conjunto + QLatin1Char('\'') + pedaco.toString() + QStringLiteral("' || ");
            parametro(tokens.at(t).nome, false, true);
            depois = tokens.at(t).fim;
            parte += QStringLiteral(" || ");
        }
        const QStringView resto = QStringView(comando).mid(depois, literal.fecha - depois);
        if (resto.isEmpty())
            parte.chop(4);
        else
            parte += conjunto + QLatin1Char('\'') + resto.toString() + QLatin1Char('\'');
        parte += QLatin1Char(')');
    }
    parte += QStringView(comando).mid(copiado);
    ligada.partes << parte;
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
        // Part of a text, a null is no text at all: as the merge writes it, empty.
        const bool texto = ligada.noTexto.at(valores.size());
        valores << (texto && achado->isNull() ? QVariant(QStringLiteral("")) : *achado);
    }
    return valores;
}
