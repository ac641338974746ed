/*
 * Reads a requisition's lines in id order, with quantity and value as exact decimals, and posts
 * each one on the outgoing note through Estoque::SaidaItem. A line asking more than
 * Estoque::Disponivel reports is posted at that figure after a warning, and it is skipped when the
 * figure is zero or less. The first posting that throws AppError shows its message and ends the
 * loop, so the postings made before it stay.
 */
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
    Decimal quantidade;
    Decimal valor;
};

QList<Linha> linhas(Database& db, qint64 idRequisicao) {
    // selectExact fills casas by column index with the scale each column carries; exactValue reads
    // the quantity (2) and the value (3) with them.
    QList<int> casas;
    QSqlQuery consulta =
        db.selectExact(QStringLiteral("select iditem, descricao, quantidade, valor from "
                                      "citens_requisicao where idrequisicao = ? order by id"),
                       {idRequisicao}, casas);
    QList<Linha> todas;
    while (consulta.next()) {
        // A null value is passed on as Decimal(-1, 0), not as zero, so SaidaItem can tell it apart
        // from a stored value.
        const QVariant valor = consulta.value(3);
        todas.append(
            {consulta.value(0).toLongLong(), consulta.value(1).toString(),
             Database::exactValue(consulta.value(2), casas.at(2)).value<Decimal>(),
             valor.isNull() ? Decimal(-1, 0) : Database::exactValue(valor, casas.at(3)).value<Decimal>()});
    }
    return todas;
}

} // namespace

bool executa(Database& db, qint64 idNota, qint64 idAlmoxarifado, qint64 idRequisicao) {
    for (const Linha& linha : linhas(db, idRequisicao)) {
        Decimal quantidade = linha.quantidade;
        // When Disponivel gives no figure there is no cap, and the line goes out in full.
        const std::optional<Decimal> estoque = Estoque::Disponivel(db, idNota, idAlmoxarifado, linha.item);
        if (estoque && *estoque < quantidade) {
            UiService::instance().informacao(
                QStringLiteral("Não existe estoque suficiente do item \"") + linha.descricao +
                QStringLiteral("\" para a quantidade requerida!\r\n\r\nEstoque atual: ") +
                Estoque::textoQuantidade(*estoque) + QStringLiteral("\r\nQuantidade requerida: ") +
                Estoque::textoQuantidade(quantidade));
            // Nothing to give: a line of zero would be refused, a negative one would add stock.
            if (*estoque <= Decimal())
                continue;
            // Example: 3 in stock and 5 asked posts 3.
            quantidade = *estoque;
        }
        try {
            Estoque::SaidaItem(db, linha.item, linha.item, idNota, quantidade, linha.valor);
        } catch (const AppError& erro) {
            UiService::instance().informacao(QStringLiteral("Erro ao efetuar a baixa do estoque!\r\n\r\n") +
                                             Funcoes::ExtraiMensagem(erro.message()));
            // Earlier postings are not undone here; the caller learns of the stop from the false
            // result.
            return false;
        }
    }
    return true;
}

} // namespace ImportaRequisicao
