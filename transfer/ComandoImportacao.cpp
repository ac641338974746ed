#include "transfer/ComandoImportacao.h"

#include "core/base/AppError.h"
#include "core/data/Database.h"

#include <QSqlRecord>

ComandoImportacao::ComandoImportacao(Database& banco, const MesclaImportacao& mescla, const QString& texto)
    : banco_(banco), mescla_(mescla), texto_(texto) {
}

namespace {

// Parameters grow by fours from 64 characters to the widest the database takes, so that a few
// preparations serve a whole run.
int larguraPara(const QVariantList& valores) {
    qsizetype maior = 0;
    for (const QVariant& v : valores)
        maior = qMax(maior, v.toString().size());
    int largura = 64;
    while (largura < maior && largura < MesclaImportacao::larguraMaxima)
        largura *= 4;
    return qMin(largura, MesclaImportacao::larguraMaxima);
}

} // namespace

QSqlQuery& ComandoImportacao::roda() {
    // The tokens are known once the first record and check row stand.
    if (!analisado_) {
        ligada_ = mescla_.liga(texto_);
        analisado_ = true;
    }
    if (ligada_) {
        const QVariantList valores = mescla_.parametros(*ligada_);
        const int largura = qMax(largura_, larguraPara(valores));
        // A statement prepared in an earlier transaction holds its dead handle: prepared again after
        // each commit, and when a value is wider than its parameters.
        if (geracao_ != banco_.generation() || largura != largura_) {
            try {
                preparada_ = banco_.prepare(ligada_->comLargura(largura));
                geracao_ = banco_.generation();
                largura_ = largura;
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
