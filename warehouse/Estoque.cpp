#include "warehouse/Estoque.h"

#include "core/security/Acesso.h"

namespace Estoque {

void SaidaItem(Database& db, qint64 idItemAnterior, qint64 idItem, qint64 idNota, double quantidade,
               double valor, const QString& auditoria, LockingTransaction::Attempts* tentativas) {
    LockingTransaction::run(
        db,
        [&](LockingTransaction& transacao) {
            transacao.exec(QStringLiteral("execute procedure sp_saida_item (?, ?, ?, ?, ?)"),
                           {idItemAnterior, idItem, idNota, quantidade, valor});
            Acesso::GravaAcesso(transacao, auditoria);
        },
        tentativas);
}

} // namespace Estoque
