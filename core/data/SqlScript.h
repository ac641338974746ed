#pragma once

#include <QStringList>
#include <optional>

// Splits a SQL script into its statements the way the database's own script tool reads it: statements
// end with the current terminator (";" until a SET TERM changes it), which counts only outside quoted
// strings, quoted names and comments. SET TERM itself is not a statement.
namespace SqlScript {
// nullopt, with the reason in error, when a string or a comment is never closed.
std::optional<QStringList> divide(const QString& script, QString* error = nullptr);
} // namespace SqlScript
