#include "transfer/ComandoImportacao.h"

#include "core/base/AppError.h"
#include "core/data/Database.h"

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

} // namespace

void ComandoImportacao::descreve() {
    QStringList lugares;
    for (qsizetype i = 0; i < ligada_->nomes.size(); ++i)
        lugares << QStringLiteral("?");
    const auto tipos = banco_.describeParameters(ligada_->comLugares(lugares));
    descrito_ = tipos.has_value();
    parametros_.clear();
    for (qsizetype i = 0; i < ligada_->nomes.size(); ++i)
        parametros_ << ParametroImportacao(tipos ? tipos->value(i) : Database::Parameter{});
}

void ComandoImportacao::analisa() {
    if (analisado_)
        return;
    ligada_ = mescla_.liga(texto_);
    if (ligada_)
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
    if (!ligada_ || !descrito_)
        return mescla_.mescla(texto_);
    const QVariantList lidos = mescla_.parametros(*ligada_);
    QStringList literais;
    for (qsizetype i = 0; i < lidos.size(); ++i)
        literais << parametros_.at(i).literal(lidos.at(i), ligada_->nomes.at(i), ligada_->entreAspas.at(i));
    return ligada_->comLugares(literais);
}
