#pragma once

#include <QString>

#include <functional>

// The start-up intake of transfer packages: every "*.zip" of the program folder (any case, in name
// order) that the release key signed for this module is handed to the reader of its file's kind, and
// goes with its manifest and signature once read. A package without its manifest or signature beside
// it (see ManifestoPacote) stays where it is with a line in the error log; without a configured key
// (VORN_CHAVE_PUBLICA) nothing is taken in. A package whose signature or manifest does not hold, that
// does not open, whose file passes Pacotes::LimiteArquivo or whose reader fails is moved with its two
// files into the folder RECUSADOS of the program folder, with a line in the log, and is not taken
// again. A zip whose file is not encrypted is no package and is left alone. ".msg" files are shown; a
// kind no reader was registered for is deleted, except the kinds whose readers are still to come
// (".sql", ".rel"), which wait in the folder.
namespace EntradaPacotes {

// Reads a package (its full path) into the database; false when it did not (the reader shows its own
// messages). A reader that cannot read the package at all raises AppError with the reason: the package is
// refused with it in the log.
using Leitor = std::function<bool(const QString& pacote)>;

// Registers the reader of a kind, given as the inner file's extension in lower case with its dot
// (".sql"); a later registration of the same kind replaces the earlier one, an empty reader removes it.
void registraLeitor(const QString& extensao, Leitor leitor);

// The intake; the programs' hook Programa::processaPacotes.
void ProcessaPacotes();

} // namespace EntradaPacotes
