#pragma once

#include <QByteArray>
#include <QString>

class Database;

// Every terminal of a module runs the newest program file: the first terminal that runs a newer file
// keeps it in the module's settings row (with its manifest and signature), and a terminal with an older
// file takes the stored one at its next start. Code that reaches a terminal this way is checked first:
// a file goes into the row and comes out of it only with a manifest signed by the release key that
// names this module, the version in question and the file's own SHA-256 (ManifestoPrograma).
namespace DistribuicaoPrograma {

enum class Resultado {
    Nada,              // versions equal, no row, no key, or the running file is not signed as itself
    Guardado,          // the running file went into the row
    Substituido,       // the stored, newer file took the running file's place
    AssinaturaInvalida // the stored file is newer but not signed as this module's program of that
                       // version: nothing replaced
};

// The signed manifest that goes with a program file: the file's name followed by ".manifesto".
QString arquivoManifesto(const QString& arquivoPrograma);
// The manifest's signature: the file's name followed by ".sig".
QString arquivoAssinatura(const QString& arquivoPrograma);

// Compares versao (VersaoPrograma::numero of the running program) with the row's VERSAOEXE. Stores the
// running file when the row holds nothing or an older version; replaces the running file when the row
// holds a newer one: written beside it and renamed into place, the old file kept as its name followed
// by "_". Raises AppError when the new file cannot be written (the running file then stays).
Resultado atualiza(Database& db, const QString& modulo, const QString& arquivoPrograma, int versao,
                   const QByteArray& chavePublicaPem);

} // namespace DistribuicaoPrograma
