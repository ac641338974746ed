#include "transfer/ComandoImportacao.h"

#include "core/base/AppError.h"
#include "core/data/Database.h"

#include <QSqlRecord>

ComandoImportacao::ComandoImportacao(Database& banco, const MesclaImportacao& mescla, const QString& texto)
    : banco_(banco), mescla_(mescla), texto_(texto) {
}

QSqlQuery& ComandoImportacao::roda() {
    // The tokens are known once the first record and check row stand.
    if (!analisado_) {
        ligada_ = mescla_.liga(texto_);
        analisado_ = true;
    }
    if (ligada_ && geracao_ != banco_.generation()) {
        // A statement prepared in an earlier transaction holds its dead handle: prepared again after
        // each commit.
        try {
            preparada_ = banco_.prepare(ligada_->sql);
            geracao_ = banco_.generation();
        } catch (const AppError&) {
            ligada_.reset();
        }
    }
    if (ligada_) {
        Database::run(preparada_, mescla_.parametros(*ligada_));
        return preparada_;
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
