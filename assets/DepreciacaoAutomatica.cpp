#include "assets/DepreciacaoAutomatica.h"

#include "core/data/Database.h"
#include "core/data/LockingTransaction.h"

#include <QSqlQuery>

namespace {

// The assets due: flagged in any letter case, with a monthly value, worth more than their residual
// value, and whose latest month (UD, kept by the database from the entries whose reference names one) is
// before the current one, or who have none. Only their ids are read: the database writes each asset's
// entries from the row as it is then, and a wider row costs the read of every asset, twice a run.
const QString pendentesSql =
    QStringLiteral("SELECT "
                   "IDVARUDEVUVU "
                   "FROM "
                   "( "
                   "\tSELECT "
                   "\tVARUDEVUVU.ID AS IDVARUDEVUVU, COALESCE(VARUDEVUVU.VALORDEPRECIACAOMENSAL,0) AS VALOR, "
                   "VARUDEVUVU.VALORATUAL, VARUDEVUVU.VALORRESIDUAL, "
                   "\tVARUDEVUVU.ULTIMAREFERENCIA AS UD "
                   "\tFROM "
                   "\tVARUDEVUVU "
                   "\tWHERE "
                   "\tUPPER(DEPRECIACAOAUTOMATICA)='TRUE' "
                   ") "
                   "WHERE "
                   "(UD IS NULL "
                   "OR UD<?) "
                   "AND VALORATUAL>VALORRESIDUAL "
                   "AND VALOR>0 "
                   "ORDER BY IDVARUDEVUVU");

QString linha(const QVariantList& entrada) {
    return QStringLiteral("Inserindo depreciação automática para o item de roduvidiro \"") +
           entrada.value(0).toString() + QStringLiteral("\", referência ") + entrada.value(1).toString() +
           QStringLiteral("...");
}

} // namespace

QDate DepreciacaoAutomatica::InicioMes(Database& db) {
    return db
        .scalar(QStringLiteral(
            "select cast(formatdatetime('YYYY-MM-01', current_date) as date) from rdb$database"))
        .toDate();
}

DepreciacaoAutomatica::DepreciacaoAutomatica(Database& db, const QDate& inicioMes, const QDate& data)
    : db_(db), inicioMes_(inicioMes), data_(data) {
}

QList<qint64> DepreciacaoAutomatica::pendentes() {
    QSqlQuery consulta = db_.exec(pendentesSql, {inicioMes_});
    QList<qint64> ids;
    while (consulta.next())
        ids.append(consulta.value(0).toLongLong());
    return ids;
}

bool DepreciacaoAutomatica::haPendentes() {
    ids_ = pendentes();
    return !ids_.isEmpty();
}

void DepreciacaoAutomatica::executa(const std::function<void(const QStringList&)>& linhas) {
    QList<qint64> ids = ids_.isEmpty() ? pendentes() : ids_;
    ids_.clear();
    // Each pass writes every month due, so the second finds nothing; one that writes nothing while
    // assets still look due (an asset another terminal holds changed meanwhile) ends the run too.
    while (!ids.isEmpty() && deprecia(ids, linhas) > 0)
        ids = pendentes();
}

int DepreciacaoAutomatica::deprecia(const QList<qint64>& ids,
                                    const std::function<void(const QStringList&)>& linhas) {
    int escritas = 0;
    for (qsizetype inicio = 0; inicio < ids.size(); inicio += TamanhoGrupo) {
        const QList<QVariantList> entradas =
            escreveGrupo(ids.at(inicio), ids.at(qMin(inicio + TamanhoGrupo, ids.size()) - 1));
        QStringList texto;
        for (const QVariantList& entrada : entradas)
            texto.append(linha(entrada));
        escritas += int(entradas.size());
        if (!texto.isEmpty())
            linhas(texto);
    }
    return escritas;
}

QList<QVariantList> DepreciacaoAutomatica::escreveGrupo(qint64 de, qint64 ate) {
    // Locking each asset before its months are worked out costs a write of every asset row more. The
    // database first writes the group without those locks and checks each asset once its entries hold
    // it; when anything failed there (an asset changed meanwhile, another terminal wrote first), nothing
    // of the attempt stays and the group is written again the locking way, which waits for the other.
    try {
        return escreve(de, ate, false);
    } catch (const AppError&) {
        return escreve(de, ate, true);
    }
}

QList<QVariantList> DepreciacaoAutomatica::escreve(qint64 de, qint64 ate, bool trava) {
    QList<QVariantList> entradas;
    LockingTransaction::run(
        db_,
        [&](LockingTransaction& transacao) {
            entradas = transacao.select(
                QStringLiteral("select varudevuvu, referencia from sp_deprecia_varudevuvu(?, ?, ?, ?, ?)"),
                {inicioMes_, data_, de, ate, trava ? 1 : 0});
        },
        nullptr, trava ? LockingTransaction::DefaultAttempts : 1);
    return entradas;
}
