#pragma once

#include <QByteArray>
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

// The most bytes a package's file may hold once unpacked: definitions, scripts and messages are far
// smaller, and a file past it stops the unpacking before it fills the disk or the reader's memory.
constexpr qint64 LimiteArquivo = 64 * 1024 * 1024;

// Unpacks the package's file into the program folder (DM1::Caminho) and returns its name; with
// apagaPacote the package is deleted afterwards. Only the first entry is taken, and only when its name is
// a plain file name (a folder, "..", a root or a drive is refused), it is encrypted with the package
// password and it holds at most LimiteArquivo bytes. Empty when nothing was unpacked, the reason shown
// then also in motivo when given.
QString DescompactaArquivo(const QString& pacote, bool apagaPacote, QString* motivo = nullptr);

// Unpacks as DescompactaArquivo does (the package is kept), for a caller that reads the file at once and
// then deletes it: the file's bytes come back in bytes, so that they are not read again, and the copy in
// the program folder is written without waiting for the disk, as nothing is lost when it is cut short.
// Empty when nothing was unpacked.
QString DescompactaParaLeitura(const QString& pacote, QByteArray& bytes);

// The name of the package's first file, read without the password; empty when it cannot be read.
QString PrimeiroArquivoZip(const QString& pacote);

// Whether a name from a package names a file of the target folder itself (no folder, "..", root or
// drive, no control characters).
bool NomeSimples(const QString& nome);

// The package password of the installation; raises AppError when the secrets file sets none.
QByteArray SenhaPacote();

} // namespace Pacotes
