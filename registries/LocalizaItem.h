#pragma once

#include <QString>
#include <optional>

// The item pick list of the windows that take items (notes, requisitions, purchase orders): the active
// items by description, searched in the column that the setting CampoPadrao names.
namespace LocalizaItem {

// The pick list's statement: id (hidden), "Código", "Item", "Código de barras", "Unidade".
extern const QString Consulta;

// The column searched: "Código", "Código de barras" or "Item" as the setting says, "Item" otherwise.
QString campo();

// Shows the pick list with the key typed as its search text; the id of the item chosen, none when the
// user left without a choice.
std::optional<qint64> executa(const QString& textoInicial = {});

} // namespace LocalizaItem
