#pragma once

#include <QString>

class Database;

// "Exibir dados" of the query editors: the rows of a query that users wrote, read in a read-only
// transaction as the data window (FrmExibeDados) scrolls; the database counts them. A statement that is not a
// query, that writes or that fails shows "Consulta inválida!" with the reason, and nothing changes.
namespace ExibeConsulta {
void exibe(Database& db, const QString& sql);
} // namespace ExibeConsulta
