#pragma once

#include <QDate>
#include <QString>
#include <optional>

// What a purchase order does to a requisition: takes its lines over (into a new order or into one that
// exists), links it to the order (status 2), or refuses it (status 3). Each of these is one transaction
// with its audit row: a failure halfway leaves nothing done.
namespace RequisicaoCompra {

// The statuses of a requisition that a purchase order may take over.
inline constexpr int Aberta = 1;
inline constexpr int Atendida = 2;
inline constexpr int Recusada = 3;

struct Requisicao {
    qint64 id = 0;
    qint64 numero = 0;
    qint64 idcompra = 0; // 0 when it is linked to no order
    int status = 0;
};

// The number proposed for a new order: the current institution's highest plus one, or, when another
// institution already holds that one, the highest over all orders plus one.
qint64 proximoNumero();

// The requisition as stored; none when it is gone.
std::optional<Requisicao> le(qint64 id);

// The pick list of the open and attended requisitions; the requisition chosen, none when the user left
// or it is gone.
std::optional<Requisicao> escolhe(const QString& mensagemVazia);
// The pick list's message of the two imports when there is nothing to import.
inline const QString NenhumaParaImportar =
    QStringLiteral("Não existem requisições a serem importadas para novas ordens de compra!");

// The number and date of an order, for the questions that name it.
struct NumeroData {
    qint64 numero = 0;
    QDate data;
};
std::optional<NumeroData> compra(qint64 id);

// A new order of the current institution with the requisition's header and lines, authorised by the
// logged-in user; with vincula the requisition is linked to it. Returns the order's id.
qint64 novaCompra(const Requisicao& requisicao, bool vincula);

// Takes the requisition's lines into the order: an item the order already has gets the requisition
// line's quantity and value (replaced, not added); any other comes as a new line. With vincula the
// requisition is linked to the order.
void importa(qint64 idCompra, const Requisicao& requisicao, bool vincula);

// The requisition is refused, with its audit row.
void recusa(const Requisicao& requisicao);

} // namespace RequisicaoCompra
