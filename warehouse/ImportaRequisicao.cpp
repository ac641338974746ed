#include "warehouse/ImportaRequisicao.h"

#include "core/base/AppError.h"
#include "core/base/Decimal.h"
#include "core/base/Funcoes.h"
#include "core/data/Database.h"
#include "core/ui/UiService.h"
#include "warehouse/Estoque.h"

#include <QSqlQuery>

namespace ImportaRequisicao {

namespace {

struct Linha {
    qint64 item;
    QString descricao;
    bool servico;
    Decimal quantidade;
    Decimal valor;
};

QList<Linha> linhas(Database& db, qint64 idRequisicao) {
    QList<int> casas;
    QSqlQuery consulta =
        db.selectExact(QStringLiteral("select iditem, descricao, idtipo, quantidade, valor from "
                                      "citens_requisicao where idrequisicao = ? order by id"),
                       {idRequisicao}, casas);
    QList<Linha> todas;
    while (consulta.next()) {
        const QVariant valor = consulta.value(4);
        todas.append(
            {consulta.value(0).toLongLong(), consulta.value(1).toString(), consulta.value(2).toInt() == 2,
             Database::exactValue(consulta.value(3), casas.at(3)).value<Decimal>(),
             valor.isNull() ? Decimal(-1, 0) : Database::exactValue(valor, casas.at(4)).value<Decimal>()});
    }
    return todas;
}

// What the note may take of the item: the stockroom's stock plus the note's own line of it, which the
// posting replaces.
Decimal disponivel(Database& db, qint64 idNota, qint64 idAlmoxarifado, qint64 item) {
    const QVariant valor = db.scalar(
        QStringLiteral("select coalesce((select quantidade from csaldo_item where idalmoxarifado = ? and "
                       "iditem = ?), 0) + coalesce((select sum(quantidade) from itens_nota_saida where "
                       "idnotasaida = ? and iditem = ?), 0) from rdb$database"),
        {idAlmoxarifado, item, idNota, item});
    return Decimal::fromVariant(valor).value_or(Decimal());
}

} // namespace

bool executa(Database& db, qint64 idNota, qint64 idAlmoxarifado, qint64 idRequisicao) {
    for (const Linha& linha : linhas(db, idRequisicao)) {
        Decimal quantidade = linha.quantidade;
        if (!linha.servico) {
            const Decimal estoque = disponivel(db, idNota, idAlmoxarifado, linha.item);
            if (estoque < quantidade) {
                UiService::instance().informacao(
                    QStringLiteral("Não existe estoque suficiente do item \"") + linha.descricao +
                    QStringLiteral("\" para a quantidade requerida!\r\n\r\nEstoque atual: ") +
                    Estoque::textoQuantidade(estoque) + QStringLiteral("\r\nQuantidade requerida: ") +
                    Estoque::textoQuantidade(quantidade));
                // Nothing to give: a line of zero would be refused, a negative one would add stock.
                if (estoque <= Decimal())
                    continue;
                quantidade = estoque;
            }
        }
        try {
            Estoque::SaidaItem(db, linha.item, linha.item, idNota, quantidade, linha.valor);
        } catch (const AppError& erro) {
            UiService::instance().informacao(QStringLiteral("Erro ao efetuar a baixa do estoque!\r\n\r\n") +
                                             Funcoes::ExtraiMensagem(erro.message()));
            return false;
        }
    }
    return true;
}

} // namespace ImportaRequisicao
