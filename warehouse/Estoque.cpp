#include "warehouse/Estoque.h"

#include "core/security/Acesso.h"

namespace Estoque {

void SaidaItem(Database& db, qint64 idItemAnterior, qint64 idItem, qint64 idNota, const Decimal& quantidade,
               const Decimal& valor, const QString& auditoria, LockingTransaction::Attempts* tentativas) {
    LockingTransaction::run(
        db,
        [&](LockingTransaction& transacao) {
            transacao.exec(QStringLiteral("execute procedure sp_saida_item (?, ?, ?, ?, ?)"),
                           {idItemAnterior, idItem, idNota, quantidade.toVariant(), valor.toVariant()});
            Acesso::GravaAcesso(transacao, auditoria);
        },
        tentativas);
}

QString textoQuantidade(const Decimal& quantidade) {
    QString texto = quantidade.toBrazilian();
    if (!texto.contains(QLatin1Char(',')))
        return texto;
    while (texto.endsWith(QLatin1Char('0')))
        texto.chop(1);
    if (texto.endsWith(QLatin1Char(',')))
        texto.chop(1);
    return texto;
}

} // namespace Estoque
