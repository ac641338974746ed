#pragma once

#include <QSqlRecord>
#include <QString>

class Database;

// The columns of the tables as the catalogue describes them, read once per attachment and shared by
// the record editors of the connection: reading them costs the catalogue a query, and a terminal far
// from the server several exchanges.
namespace TableLayouts {
// Empty when there is no such table (nothing is kept then: it may be created later).
QSqlRecord of(const Database& db, const QString& table);
// What was kept for the connection: a definition ran on it, or its attachment ends.
void forget(const Database& db);
} // namespace TableLayouts
