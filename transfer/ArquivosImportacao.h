#pragma once

#include "core/ui/UiService.h"

#include <QString>

// The files in which import definitions (.imp: one definition) and import groups (.gim: the group and
// the definitions of its items with their positions) travel between installations, always inside a
// transfer package (the file's name with ".zip" in place of its extension). They are table files
// without ids or modules: a reader finds definitions and groups again by their descriptions within the
// running program's module.
//
// The files carry no source password: a definition read over an existing one keeps the password stored
// there, a new one has none. A read that fails on an error changes nothing.
//
// The routines need no window: the start-up package intake calls the readers too. Each kind keeps the
// last answer given to its overwrite questions (Yes, No or All); while it is All the question is not
// asked and the existing package or row is replaced.
namespace ArquivosImportacao {

// Of .imp files: a read starts with No, so each file asks again.
inline UiService::Resposta RespostaImportacao = UiService::Resposta::Nao;
// Of .gim files: the group list sets it to No when it shows and a read sets it to No when it ends, so
// an All preset by the caller replaces a group and its definitions without a question.
inline UiService::Resposta RespostaGrupo = UiService::Resposta::Nao;

// Writes the definition of that id as a .imp file at arquivo and packs it; false when it failed or the
// user kept an existing package.
bool ExportaImportacao(qint64 id, const QString& arquivo);
// Reads the .imp file of a package into the running program's definitions; false when it failed or the
// user kept the existing definition.
bool ImportarImportacao(const QString& pacote);

// The same for the group of that id (.gim). Definitions named in a group file replace those of the same
// description without a question of their own.
bool ExportaGrupo(qint64 id, const QString& arquivo);
bool ImportarGrupo(const QString& pacote);

} // namespace ArquivosImportacao
