#include "transfer/ComandoImportacao.h"

#include "core/app/LiteralSql.h"
#include "core/base/AppError.h"
#include "core/data/Database.h"

#include <QRegularExpression>
#include <QSqlRecord>

ComandoImportacao::ComandoImportacao(Database& banco, const MesclaImportacao& mescla, const QString& texto)
    : banco_(banco), mescla_(mescla), texto_(texto) {
}

namespace {

// Parameters grow by fours from 64 characters to the widest varchar the database takes, so that a few
// preparations serve a whole run; a longer text makes them blobs (0).
int larguraPara(const QVariantList& valores) {
    qsizetype maior = 0;
    for (const QVariant& v : valores)
        maior = qMax(maior, v.toString().size());
    if (maior > ParametroImportacao::larguraMaxima)
        return 0;
    int largura = 64;
    while (largura < maior && largura < ParametroImportacao::larguraMaxima)
        largura *= 4;
    return qMin(largura, ParametroImportacao::larguraMaxima);
}

// Whether a FROM at the position ends the select list: the word alone.
bool from(const QString& texto, qsizetype i) {
    const auto palavra = [&](qsizetype j) {
        return j >= 0 && j < texto.size() && (texto.at(j).isLetterOrNumber() || texto.at(j) == u'_');
    };
    return texto.mid(i, 4).compare(QStringLiteral("from"), Qt::CaseInsensitive) == 0 && !palavra(i - 1) &&
           !palavra(i + 4);
}

// Whether the word at the position is the one given, alone.
bool palavra(const QString& texto, qsizetype i, QLatin1String qual) {
    const auto letra = [&](qsizetype j) {
        return j >= 0 && j < texto.size() && (texto.at(j).isLetterOrNumber() || texto.at(j) == u'_');
    };
    return texto.mid(i, qual.size()).compare(qual, Qt::CaseInsensitive) == 0 && !letra(i - 1) &&
           !letra(i + qual.size());
}

// Where each further select of a union starts (after its SELECT), from the position on, at the level of
// the first; none when a UNION is not followed by a SELECT.
std::optional<QList<qsizetype>> selectsDaUniao(const QString& texto, qsizetype inicio) {
    static const QRegularExpression uniao(QStringLiteral("\\Gunion(\\s+(all|distinct))?\\s+select\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    QList<qsizetype> inicios;
    int nivel = 0;
    for (qsizetype i = inicio; i < texto.size(); ++i) {
        if (FuncDB::Trecho(texto, i) != FuncDB::TrechoSQL::Codigo)
            continue;
        const QChar c = texto.at(i);
        if (c == u'(')
            ++nivel;
        else if (c == u')')
            --nivel;
        else if (nivel == 0 && palavra(texto, i, QLatin1String("union"))) {
            const auto m = uniao.match(texto, i);
            if (!m.hasMatch())
                return std::nullopt;
            inicios << m.capturedEnd();
            i = m.capturedEnd() - 1;
        }
    }
    return inicios;
}

// The items of the select list that starts at the position, up to its FROM; none when it has no FROM of
// its own.
std::optional<QStringList> itensDoSelect(const QString& texto, qsizetype inicio) {
    QStringList itens;
    QString item;
    int nivel = 0;
    for (qsizetype i = inicio; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (FuncDB::Trecho(texto, i) == FuncDB::TrechoSQL::Codigo) {
            if (nivel == 0 && from(texto, i)) {
                itens << item.trimmed();
                return itens;
            }
            if (c == u'(')
                ++nivel;
            else if (c == u')')
                --nivel;
            else if (c == u',' && nivel == 0) {
                itens << item.trimmed();
                item.clear();
                continue;
            }
        }
        item += c;
    }
    return std::nullopt;
}

// "insert into T (a, b) select <X>, <Y> as b from ... union all select ...": the database cannot type a
// place that stands alone in a select list, and a date sent there as text would be read month first.
// Such a place, in each select of the union, takes the type of the column it fills, by position; the
// others stay untyped. None for any other statement.
std::optional<QList<Database::Parameter>> tiposPeloDestino(const Database& banco,
                                                           const MesclaImportacao::Ligada& ligada) {
    // Each place marked by a character of its own, which no statement of ours holds.
    constexpr char16_t primeira = 0xE000;
    static const QRegularExpression marcas(QStringLiteral("[\\x{E000}-\\x{F8FF}]"));
    static const QRegularExpression sozinha(
        QStringLiteral("^([\\x{E000}-\\x{F8FF}])(\\s+(as\\s+)?([\\w$]+|\"[^\"]+\"))?$"),
        QRegularExpression::CaseInsensitiveOption);
    if (ligada.nomes.size() > 0x1000 || ligada.partes.join(QString()).contains(marcas))
        return std::nullopt;
    QStringList lugares;
    for (qsizetype i = 0; i < ligada.nomes.size(); ++i)
        lugares << QString(QChar(char16_t(primeira + i)));
    const QString texto = ligada.comLugares(lugares);
    static const QRegularExpression insercao(
        QStringLiteral("^\\s*insert\\s+into\\s+(\"[^\"]+\"|[\\w$]+)\\s*\\(([^()']*)\\)\\s*select\\s"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = insercao.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    const auto colunas = banco.describeColumnTypes(QStringLiteral("select ") + m.captured(2) +
                                                   QStringLiteral(" from ") + m.captured(1));
    const auto uniao = selectsDaUniao(texto, m.capturedEnd());
    if (!colunas || !uniao)
        return std::nullopt;
    QList<Database::Parameter> tipos(ligada.nomes.size());
    for (const qsizetype inicio : QList<qsizetype>{m.capturedEnd()} + *uniao) {
        const auto itens = itensDoSelect(texto, inicio);
        if (!itens || itens->size() != colunas->size())
            return std::nullopt;
        for (qsizetype k = 0; k < itens->size(); ++k)
            if (const auto lugar = sozinha.match(itens->at(k)); lugar.hasMatch())
                tipos[lugar.captured(1).at(0).unicode() - primeira] = colunas->at(k);
    }
    return tipos;
}

} // namespace

void ComandoImportacao::descreve() {
    const qsizetype n = ligada_->nomes.size();
    auto tipos = banco_.describeParameters(ligada_->comLugares(QStringList(n, QStringLiteral("?"))));
    if (!tipos) {
        // One place the database cannot type (alone in a select list, say) leaves the others typed (each
        // group described with the rest NULL, descreveAos); a place alone in the select list of an insert
        // takes the type of its column.
        const auto destino = tiposPeloDestino(banco_, *ligada_);
        tipos.emplace(n);
        QList<qsizetype> abertos;
        for (qsizetype i = 0; i < n; ++i) {
            if (destino && destino->at(i).kind != Database::Parameter::Kind::Other)
                (*tipos)[i] = destino->at(i);
            else
                abertos << i;
        }
        descreveAos(abertos, *tipos);
    }
    parametros_.clear();
    for (qsizetype i = 0; i < n; ++i)
        // Part of a longer literal, a value is text whatever the literal meets.
        parametros_ << ParametroImportacao(ligada_->noTexto.at(i) ? Database::Parameter{} : tipos->value(i));
}

void ComandoImportacao::descreveAos(const QList<qsizetype>& lugares,
                                    QList<Database::Parameter>& tipos) const {
    if (lugares.isEmpty())
        return;
    QStringList textos(ligada_->nomes.size(), QStringLiteral("NULL"));
    for (const qsizetype i : lugares)
        textos[i] = QStringLiteral("?");
    if (const auto descritos = banco_.describeParameters(ligada_->comLugares(textos));
        descritos && descritos->size() == lugares.size()) {
        for (qsizetype k = 0; k < lugares.size(); ++k)
            tipos[lugares.at(k)] = descritos->at(k);
        return;
    }
    if (lugares.size() == 1)
        return;
    // Halves until the places the database cannot type stand alone: a few such places cost a few
    // descriptions, however many places the statement has.
    const qsizetype meio = lugares.size() / 2;
    descreveAos(lugares.first(meio), tipos);
    descreveAos(lugares.sliced(meio), tipos);
}

void ComandoImportacao::analisa() {
    if (analisado_)
        return;
    ligada_ = mescla_.liga(texto_);
    descreve();
    analisado_ = true;
}

QSqlQuery& ComandoImportacao::roda() {
    analisa();
    if (ligada_) {
        const QVariantList lidos = mescla_.parametros(*ligada_);
        QVariantList valores;
        for (qsizetype i = 0; i < lidos.size(); ++i)
            valores << parametros_.at(i).valor(lidos.at(i), ligada_->nomes.at(i));
        const int nova = larguraPara(valores);
        const int largura = largura_ == 0 || nova == 0 ? 0 : qMax(largura_, nova);
        // A statement prepared in an earlier transaction holds its dead handle: prepared again after
        // each commit, and when a value is wider than its parameters.
        if (geracao_ != banco_.generation() || largura != largura_ || !preparado_) {
            QStringList lugares;
            for (const ParametroImportacao& p : std::as_const(parametros_))
                lugares << p.lugar(largura);
            try {
                preparada_ = banco_.prepare(ligada_->comLugares(lugares));
                geracao_ = banco_.generation();
                largura_ = largura;
                preparado_ = true;
            } catch (const AppError&) {
                ligada_.reset();
            }
        }
        if (ligada_) {
            Database::run(preparada_, valores);
            return preparada_;
        }
    }
    ultima_ = banco_.exec(mescla_.mescla(texto_));
    return ultima_;
}

int ComandoImportacao::executa() {
    return qMax(0, roda().numRowsAffected());
}

int ComandoImportacao::consulta(QStringList& campos, QVariantList& primeira) {
    QSqlQuery& q = roda();
    const QSqlRecord registro = q.record();
    campos.clear();
    for (int i = 0; i < registro.count(); ++i)
        campos << registro.fieldName(i);
    primeira.clear();
    int linhas = 0;
    while (q.next()) {
        if (linhas++ == 0)
            for (int i = 0; i < registro.count(); ++i)
                primeira << q.value(i);
    }
    if (q.lastError().isValid())
        Database::raise(q.lastError());
    return linhas;
}

QString ComandoImportacao::script() {
    analisa();
    const MesclaImportacao::Ligada ligada = ligada_ ? *ligada_ : mescla_.liga(texto_);
    const QVariantList lidos = mescla_.parametros(ligada);
    QStringList literais;
    for (qsizetype i = 0; i < lidos.size(); ++i)
        literais << parametros_.at(i).literal(lidos.at(i), ligada.nomes.at(i),
                                              ligada.entreAspas.at(i) || ligada.noTexto.at(i));
    return ligada.comLugares(literais);
}
