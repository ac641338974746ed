#pragma once

#include <QString>
#include <QStringList>

class Database;

// The field names of a report query as the property editors offer them: the text expanded in test
// mode, described by the database but never run, and refused when it gives no columns; names upper-cased.
namespace CamposConsulta {

// Raises AppError with the reason when the text does not prepare or is no query.
QStringList nomes(Database& banco, const QString& sql);
// The same, but a text that fails says "Consulta inválida!" with the reason and gives no names.
QStringList nomesOuAviso(Database& banco, const QString& sql);

} // namespace CamposConsulta
