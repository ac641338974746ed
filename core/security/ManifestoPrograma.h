#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the release key signs for a program file that travels through the database: the file's module,
// its version and the SHA-256 of its bytes, one "name=value" line each:
//   modulo=MIREL
//   versao=2.0.0.1
//   sha256=<the 64 hexadecimal digits of the file's SHA-256>
// A signature of the file alone would let any signed file (an older version, another program) pass
// for the newest version of any program.
struct ManifestoPrograma {
    QString modulo;
    int versao = 0;    // VersaoPrograma::numero of the version line
    QByteArray sha256; // hexadecimal, lower case

    // The manifest of the text; none when one of the three lines is missing, repeated or unreadable.
    static std::optional<ManifestoPrograma> le(const QByteArray& texto);
    // Whether it describes exactly this file as that module's program of that version.
    bool descreve(const QString& modulo, int versao, const QByteArray& programa) const;
};
