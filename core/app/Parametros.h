#pragma once

#include <QStringList>
#include <QVariant>

// Stored statements (reports, exports, the query editor) are templates: SQL with tokens for the
// session's current records, dates to ask for, values to pick and values to type.
namespace FuncDB {

// The template expanded just before it runs: the lines are joined, every token is replaced and the
// text is split into lines again. Outside test mode the tokens that need an answer open the pick list,
// the date or period dialog or an input box; test mode asks nothing and puts harmless values in.
// An empty list means the user cancelled a dialog: the caller abandons the run.
// Every value the user picks or types, the clipboard's text and ValRef go in through ValorSQL, so that
// they can neither break nor change the statement.
QStringList SubstituiParametros(const QStringList& linhas, bool teste);

// Expands the template in test mode and opens it in a read-only transaction (ConsultaLeitura). False,
// after "Consulta inválida!" with the database's message, when it does not open, is not a query or
// would write.
bool ValidaConsulta(const QStringList& linhas);

// A value as it is written into a statement. entreAspas: the template already put the place between
// single quotes ('<?>'), so only the value's own quotes are doubled. Elsewhere a number goes in as a
// number, a date or time as its quoted SQL form (YYYY-MM-DD) and any other value as a quoted text;
// null as NULL (an empty text between quotes).
QString ValorSQL(const QVariant& valor, bool entreAspas);

} // namespace FuncDB
