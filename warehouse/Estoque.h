#pragma once

#include "core/base/Decimal.h"
#include "core/data/LockingTransaction.h"

#include <QString>
#include <functional>
#include <optional>

class Database;

// The stock postings of the programs. Each runs in a transaction of its own that waits for the balance
// rows another terminal holds, and runs again when it met another terminal's posting there (a
// conflict); the database checks the stock under the balance row's lock.
namespace Estoque {

// Posts one outgoing line through SP_SAIDA_ITEM: the line of the previous item (0 for a new line) is
// replaced; the value -1 takes the moving average (a service's latest incoming value). Quantity and value
// reach the database exactly, with all their places. The audit row, when given, is written in the same
// transaction; `antes` runs first in that transaction (what the posting needs written with it). A refusal
// raises AppError with the database's text, whose part between "<|" and "|>" is for the user
// (Funcoes::ExtraiMensagem).
void SaidaItem(Database& db, qint64 idItemAnterior, qint64 idItem, qint64 idNota, const Decimal& quantidade,
               const Decimal& valor, const QString& auditoria = {},
               LockingTransaction::Attempts* tentativas = nullptr,
               const std::function<void(LockingTransaction&)>& antes = {});

// What an outgoing note may take of an item in its stockroom: the stock plus the note's own line of
// the item, which a posting replaces (note 0: the stock alone); nothing for a service, which keeps no
// stock.
std::optional<Decimal> Disponivel(Database& db, qint64 idNota, qint64 idAlmoxarifado, qint64 idItem);

// A quantity as the stock messages write it: decimal comma, no trailing zeros ("2,5", "10").
QString textoQuantidade(const Decimal& quantidade);

} // namespace Estoque
