#pragma once

#include <QString>

// Transfer packages: the zip files in which reports, import and export definitions, groups, database
// alteration scripts and messages travel between installations. A package holds one file under its bare
// name, deflated and encrypted with WinZip AES-256 under the package password (SenhaPacote of the
// installation's secrets file, one common value so that a package opens in any installation). The
// password keeps nothing secret: what must be trusted is signed.
//
// Failures show "Erro ao gerar o arquivo!", an empty line and the reason (Informação).
namespace Pacotes {

// The package of a file: the same folder and name with ".zip" in place of its last four characters
// (Estoque.rel travels as Estoque.zip).
QString NomePacote(const QString& arquivo);

// Writes the package (replacing an existing file) with the source file under its bare name; with
// apagaOrigem the source is deleted afterwards (a failure to delete is ignored).
bool CompactaArquivo(const QString& origem, const QString& pacote, bool apagaOrigem);

// Unpacks the package's file into the program folder (DM1::Caminho) and returns its name; with
// apagaPacote the package is deleted afterwards. Only the first entry is taken, and only when its name is
// a plain file name: a folder, "..", a root or a drive is refused. Empty when nothing was unpacked.
QString DescompactaArquivo(const QString& pacote, bool apagaPacote);

// Unpacks every file of the package into the folder (a version package holds several); false when one of
// them has no plain file name (nothing is then written) or anything failed.
bool DescompactaPasta(const QString& pacote, const QString& pasta);

// The name of the package's first file, read without the password; empty when it cannot be read.
QString PrimeiroArquivoZip(const QString& pacote);

// Whether the package's first file is encrypted, read without the password (a zip that is not a
// package has it in clear); false when it cannot be read.
bool PrimeiroCifrado(const QString& pacote);

} // namespace Pacotes
