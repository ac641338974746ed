#pragma once

#include "core/ui/UiService.h"

#include <QString>

// The files in which export definitions (.exp: one export with its sources) and export groups (.gex:
// the group, its items, its exports and their sources) travel between installations, always inside a
// transfer package (the file's name with ".zip" in place of its extension). They are table files; the
// ids in them only link their rows to each other: a reader finds exports, sources and groups again by
// their descriptions within the running program's module, and new rows get new ids.
//
// The routines need no window: the start-up package intake calls the readers too. Each kind keeps the
// last answer given to its overwrite questions (Yes, No or All); while it is All the question is not
// asked and the existing package or row is replaced.
namespace ArquivosExportacao {

// Of .exp files: kept until an export definition file is read, which starts with No.
inline UiService::Resposta RespostaExportacao = UiService::Resposta::Nao;
// Of .gex files: the group list sets it to No when it shows; a read sets it to No after the exports and
// sources (the group question is always asked) and when it ends.
inline UiService::Resposta RespostaGrupo = UiService::Resposta::Nao;

// Writes the export of that id as a .exp file at arquivo and packs it; false when it failed or the user
// kept an existing package.
bool ExportaExportacao(qint64 id, const QString& arquivo);
// Reads the .exp file of a package into the running program's exports; false when it failed or the
// user kept the existing export. A read that fails on an error changes nothing.
bool ImportarExportacao(const QString& pacote);

// The same for the group of that id (.gex).
bool ExportaGrupo(qint64 id, const QString& arquivo);
// A "No" to a question keeps what was written before it and answers false; a read that fails on an
// error changes nothing.
bool ImportarGrupo(const QString& pacote);

} // namespace ArquivosExportacao
