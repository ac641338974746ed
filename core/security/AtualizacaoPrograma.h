#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// The installation of a new version of the program from a version package unpacked into a folder of its
// own. The folder must hold the program file under the running program's name, with its manifest and
// the manifest's signature by the release key beside it (as ManifestoPrograma describes, naming this
// module and the version asked for, and with a line "tamanho=<bytes>" giving the program file's size);
// any further file is taken only when the manifest lists it as
//   arquivo=<name> <its size in bytes> <the 64 hexadecimal digits of its SHA-256>
// The program file is then replaced as a program file from the database is (written beside it and
// renamed into place, executable, the old one kept as its name followed by "_"), its manifest and
// signature and the further files beside it.
namespace AtualizacaoPrograma {

// The digits of a version joined into one number, as the version service numbers versions:
// "Versão : 1.0.0.35" is 10035; 0 when there are none.
int numeroJunto(const QString& versao);

// A file of the version as its manifest gives it.
struct Arquivo {
    qint64 tamanho = 0;
    QByteArray sha256; // hexadecimal, lower case
};

// The files of the version that nome's manifest (under the running program's file name nome) names,
// the program file itself among them, when the release key signed the manifest for that module and
// the version numero, newer than atual; none otherwise. Read before anything else of the package is
// unpacked: only these files, of these sizes, are.
std::optional<QMap<QString, Arquivo>> confereManifesto(const QString& nome, const QByteArray& manifesto,
                                                       const QByteArray& assinatura, const QString& modulo,
                                                       int numero, int atual, const QByteArray& chave);

// Installs the version numero (digits joined) from pasta over arquivoPrograma when it is newer than atual
// and everything is signed as said above; false, with nothing replaced, otherwise. Raises AppError when
// a checked file cannot be written in place.
bool instala(const QString& pasta, const QString& arquivoPrograma, const QString& modulo, int numero,
             int atual, const QByteArray& chavePublicaPem);

} // namespace AtualizacaoPrograma
