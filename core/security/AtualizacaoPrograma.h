#pragma once

#include <QByteArray>
#include <QString>

// The installation of a new version of the program from a version package unpacked into a folder of its
// own. The folder must hold the program file under the running program's name, with its manifest and
// the manifest's signature by the release key beside it (as ManifestoPrograma describes, naming this
// module and the version asked for); any further file is taken only when the manifest lists it as
//   arquivo=<name> <the 64 hexadecimal digits of its SHA-256>
// The program file is then replaced as a program file from the database is (written beside it and
// renamed into place, executable, the old one kept as its name followed by "_"), its manifest and
// signature and the further files beside it.
namespace AtualizacaoPrograma {

// The digits of a version joined into one number, as the version service numbers versions:
// "Versão : 1.0.0.35" is 10035; 0 when there are none.
int numeroJunto(const QString& versao);

// Installs the version numero (digits joined) from pasta over arquivoPrograma when it is newer than atual
// and everything is signed as said above; false, with nothing replaced, otherwise. Raises AppError when
// a checked file cannot be written in place.
bool instala(const QString& pasta, const QString& arquivoPrograma, const QString& modulo, int numero,
             int atual, const QByteArray& chavePublicaPem);

} // namespace AtualizacaoPrograma
