#pragma once

#include <QStringList>
#include <optional>

// Splits a SQL script into its statements the way the database's own script tool reads it: statements
// end with the current terminator (";" until a SET TERM changes it), which counts only outside quoted
// strings, quoted names and comments. SET TERM itself is not a statement.
namespace SqlScript {

// A statement and where it lies in the script: from its first character (inicio) to just after its
// terminator (fim; the script's end for a last statement without one).
struct Comando {
    QString texto;
    qsizetype inicio = 0;
    qsizetype fim = 0;
};

// nullopt, with the reason in error, when a string or a comment is never closed.
std::optional<QList<Comando>> comandos(const QString& script, QString* error = nullptr);
// The statements' texts alone.
std::optional<QStringList> divide(const QString& script, QString* error = nullptr);

// Whether the statement is a COMMIT (COMMIT, COMMIT WORK, with or without RETAIN), comments around it
// or not.
bool commit(const QString& statement);

} // namespace SqlScript
