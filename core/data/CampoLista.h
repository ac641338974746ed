#pragma once

#include <QSqlField>
#include <QString>
#include <QVariant>

// What the grids of the generic windows need to know of a list column: its kind (the pick list filters
// numbers, dates and text each in their own way) and its value as the user reads it.
namespace CampoLista {

bool numerico(const QSqlField& campo);
bool data(const QSqlField& campo);
// Text of the database: char, varchar and text blobs (the driver hands blobs over as bytes; a text blob
// carries its character set where a binary one has none).
bool texto(const QSqlField& campo);
bool memo(const QSqlField& campo);

// The value as text: dates dd/mm/yyyy, decimals with "," to the column's scale, text blobs decoded.
QString textoValor(const QSqlField& campo, const QVariant& valor);
// The money form of the run: "." between thousands, "," before the cents, DM1::DecimaisMoeda places
// (rounded half away from zero); empty for what is not a number.
QString moeda(const QVariant& valor);

} // namespace CampoLista
