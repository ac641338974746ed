/*
 * Runs the stock postings and stock queries against the Database it is given. SaidaItem hands its
 * work to LockingTransaction::run, so `antes`, the stored procedure and the audit row share one
 * attempt and are all repeated whenever that attempt is run again. Disponivel only reads, and
 * textoQuantidade only formats.
 */
#include "warehouse/Estoque.h"

#include "core/data/Database.h"
#include "core/security/Acesso.h"

namespace Estoque {

void SaidaItem(Database& db, qint64 idItemAnterior, qint64 idItem, qint64 idNota, const Decimal& quantidade,
               const Decimal& valor, const QString& auditoria, LockingTransaction::Attempts* tentativas,
               const std::function<void(LockingTransaction&)>& antes) {
    LockingTransaction::run(
        db,
        [&](LockingTransaction& transacao) {
            if (antes)
                antes(transacao);
            transacao.exec(QStringLiteral("execute procedure sp_saida_item (?, ?, ?, ?, ?)"),
                           {idItemAnterior, idItem, idNota, quantidade.toVariant(), valor.toVariant()});
            Acesso::GravaAcesso(transacao, auditoria);
        },
        tentativas);
}

std::optional<Decimal> Disponivel(Database& db, qint64 idNota, qint64 idAlmoxarifado, qint64 idItem) {
    // An item of type 2 has no stock figure. An unknown item id gives a null result that converts
    // to 0, so it is not treated as type 2.
    if (db.scalar(QStringLiteral("select idtipo from itens where id = ?"), {idItem}).toInt() == 2)
        return std::nullopt;
    // Worked example: a balance of 10 and a line of 3 on this note give 13. A missing balance or
    // line counts as 0.
    const QVariant quantidade = db.scalar(
        QStringLiteral("select coalesce((select quantidade from csaldo_item where idalmoxarifado = ? and "
                       "iditem = ?), 0) + coalesce((select sum(quantidade) from itens_nota_saida where "
                       "idnotasaida = ? and iditem = ?), 0) from rdb$database"),
        {idAlmoxarifado, idItem, idNota, idItem});
    return Decimal::fromVariant(quantidade).value_or(Decimal());
}

QString textoQuantidade(const Decimal& quantidade) {
    QString texto = quantidade.toBrazilian();
    if (!texto.contains(QLatin1Char(',')))
        return texto;
    // Zeros are trimmed only after a comma, so "10" stays as it is. "2,50" becomes "2,5", and
    // "3,00" becomes "3," and then "3".
    while (texto.endsWith(QLatin1Char('0')))
        texto.chop(1);
    if (texto.endsWith(QLatin1Char(',')))
        texto.chop(1);
    return texto;
}

} // namespace Estoque
