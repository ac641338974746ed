/*
 * Turns requisitions into purchase orders on the main database: a new order copied from a
 * requisition, a requisition's lines merged into an existing order, or a requisition refused. Each
 * of these runs in one Transaction and commits only at its end, so an AppError thrown on the way,
 * such as the status check in mudaStatus, leaves nothing behind. Linking and refusing go through
 * mudaStatus, which only touches a requisition still open or attended. Each action also writes an
 * audit row through Acesso::GravaAcesso.
 */
#include "warehouse/RequisicaoCompra.h"

#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/Transaction.h"
#include "core/dialogs/FrmLoc.h"
#include "core/security/Acesso.h"

#include <QSqlQuery>
#include <QVariant>

namespace RequisicaoCompra {

namespace {

Database& db() {
    return Database::principal();
}

QString entreAspas(qint64 numero) {
    return QLatin1Char('"') + QString::number(numero) + QLatin1Char('"');
}

// The audit row of a take-over, naming the link when there is one.
void gravaImportacao(const QString& texto, bool vincula) {
    Acesso::GravaAcesso(vincula ? texto + QStringLiteral(" - Requisição vinculada à ordem de compra")
                                : texto);
}

// Changes the status only while the requisition is still open or attended: one that another terminal
// closed or refused after the pick list was read stays as it is, and nothing of the command is kept.
void mudaStatus(const Requisicao& requisicao, const QString& sets, const QVariantList& values) {
    // The bound values of the SET part come first, then the id, in the order the placeholders
    // appear.
    QSqlQuery update = db().exec(QStringLiteral("update requisicoes set ") + sets +
                                     QStringLiteral(" where id = ? and status in (1, 2)"),
                                 values + QVariantList{requisicao.id});
    if (update.numRowsAffected() < 1)
        throw AppError(QStringLiteral("A requisição ") + entreAspas(requisicao.numero) +
                       QStringLiteral(" foi encerrada ou recusada em outro terminal e não foi alterada!"));
}

void vincula(const Requisicao& requisicao, qint64 idCompra) {
    // Linking sets the order and moves the status to Atendida in one statement.
    mudaStatus(requisicao, QStringLiteral("idcompra = ?, status = ?"), {idCompra, Atendida});
}

} // namespace

// Example: if this institution's highest number is 7, the next is 8; if another institution
// already holds 8 and the highest over all orders is 12, the order takes 13.
qint64 proximoNumero() {
    const qint64 numero =
        db().scalar(
                QStringLiteral("select coalesce(max(numero), 0) + 1 from ccompras where idinstituicao = ?"),
                {DM1::IDInstituicao})
            .toLongLong();
    // Numbers are unique over every institution: one that another institution holds would be refused
    // by the database, so the order takes the next free one over all orders instead.
    if (!db().scalar(QStringLiteral("select first 1 1 from compras where numero = ?"), {numero}).isValid())
        return numero;
    return db().scalar(QStringLiteral("select coalesce(max(numero), 0) + 1 from compras")).toLongLong();
}

std::optional<Requisicao> le(qint64 id) {
    // A requisition without an order reads idcompra as 0.
    QSqlQuery row = db().exec(
        QStringLiteral("select id, numero, coalesce(idcompra, 0), status from requisicoes where id = ?"),
        {id});
    if (!row.next())
        return std::nullopt;
    return Requisicao{row.value(0).toLongLong(), row.value(1).toLongLong(), row.value(2).toLongLong(),
                      row.value(3).toInt()};
}

std::optional<Requisicao> escolhe(const QString& mensagemVazia) {
    // Only open and attended requisitions are offered.
    const std::optional<qint64> id = TFrmLoc::escolhe(
        {QStringLiteral("select id, data as \"Data\", numero as \"Número\", requisitante as "
                        "\"Requisitante\", departamento as \"Departamento\" from crequisicoes where "
                        "status in (1,2) order by idcompra, numero desc"),
         {},
         QStringLiteral("Número"),
         mensagemVazia,
         {0, 80, 100, 250, 250}});
    // Leaving the list, or a non-positive id, means no choice.
    if (!id || *id <= 0)
        return std::nullopt;
    // The row is read again by id, so the status used afterwards is the current one.
    return le(*id);
}

std::optional<NumeroData> compra(qint64 id) {
    QSqlQuery row = db().exec(QStringLiteral("select numero, data from compras where id = ?"), {id});
    // An unknown order gives nothing.
    if (!row.next())
        return std::nullopt;
    return NumeroData{row.value(0).toLongLong(), row.value(1).toDate()};
}

qint64 novaCompra(const Requisicao& requisicao, bool vinculaRequisicao) {
    Transaction transaction(db());
    // The number is taken inside the transaction that inserts the order.
    const qint64 numero = proximoNumero();
    const qint64 id =
        db().scalar(QStringLiteral("insert into compras (numero, data, idalmoxarifado, idrequisitante, "
                                   "iddepartamento, idfornecedor, idautorizador) select ?, current_date, "
                                   "idalmoxarifado, idrequisitante, iddepartamento, idfornecedor, ? from "
                                   "requisicoes where id = ? returning id"),
                    {numero, DM1::IDUsuario, requisicao.id})
            .toLongLong();
    // The insert selects from the requisition, so a requisition deleted in the meantime inserts
    // nothing and the id reads as 0.
    if (id <= 0)
        throw AppError(QStringLiteral("A requisição ") + entreAspas(requisicao.numero) +
                       QStringLiteral(" não existe mais!"));
    // Linking comes before the copy, so a requisition closed elsewhere throws before any line is
    // written.
    if (vinculaRequisicao)
        vincula(requisicao, id);
    // The values go from row to row inside the database, exactly as stored.
    db().exec(
        QStringLiteral("insert into itens_compra (idcompra, iditem, quantidade, valor) select ?, iditem, "
                       "quantidade, valor from itens_requisicao where idrequisicao = ? order by id"),
        {id, requisicao.id});
    // The link suffix is added to the audit text only when the requisition is linked.
    gravaImportacao(QStringLiteral("Gerou ordem de compra ") + entreAspas(numero) +
                        QStringLiteral(" da requisição ") + entreAspas(requisicao.numero),
                    vinculaRequisicao);
    transaction.commit();
    return id;
}

void importa(qint64 idCompra, const Requisicao& requisicao, bool vinculaRequisicao) {
    Transaction transaction(db());
    if (vinculaRequisicao)
        vincula(requisicao, idCompra);
    // The lines are read in id order, so later lines are merged after earlier ones.
    QSqlQuery linhas = db().exec(
        QStringLiteral("select id, iditem from itens_requisicao where idrequisicao = ? order by id"),
        {requisicao.id});
    QList<std::pair<qint64, qint64>> lista;
    while (linhas.next())
        lista.append({linhas.value(0).toLongLong(), linhas.value(1).toLongLong()});
    for (const auto& [linha, item] : lista) {
        // The first line of the same item takes the requisition's figures; a line added by an earlier
        // line of this requisition counts too.
        const QVariant existente = db().scalar(
            QStringLiteral(
                "select first 1 id from itens_compra where idcompra = ? and iditem = ? order by id"),
            {idCompra, item});
        // An existing line is overwritten, not added to. Example: the order holds item 5 at 2 and
        // the requisition asks 3, so the line becomes 3; a second requisition line for item 5 then
        // overwrites that figure again.
        if (existente.isValid())
            db().exec(QStringLiteral("update itens_compra c set quantidade = (select quantidade from "
                                     "itens_requisicao where id = ?), valor = (select valor from "
                                     "itens_requisicao where id = ?) where c.id = ?"),
                      {linha, linha, existente});
        else
            db().exec(
                QStringLiteral("insert into itens_compra (idcompra, iditem, quantidade, valor) select ?, "
                               "iditem, quantidade, valor from itens_requisicao where id = ?"),
                {idCompra, linha});
    }
    // An order that cannot be read puts number 0 in the audit text.
    const qint64 numero = compra(idCompra).value_or(NumeroData{}).numero;
    gravaImportacao(QStringLiteral("Importou os itens da requisição ") + entreAspas(requisicao.numero) +
                        QStringLiteral(" para a ordem de compra ") + entreAspas(numero),
                    vinculaRequisicao);
    transaction.commit();
}

void recusa(const Requisicao& requisicao) {
    Transaction transaction(db());
    // The audit row is written before the status check; if mudaStatus throws, the transaction is
    // never committed.
    Acesso::GravaAcesso(QStringLiteral("Recusou todos os itens da requisição ") +
                        entreAspas(requisicao.numero));
    mudaStatus(requisicao, QStringLiteral("status = ?"), {Recusada});
    transaction.commit();
}

} // namespace RequisicaoCompra
