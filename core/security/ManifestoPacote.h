#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the release key signs for a transfer package that an installation takes in at start-up: the
// module that may take it, the package's file name and the SHA-256 of its bytes, one "name=value" line
// each:
//   modulo=MIREL
//   pacote=Aviso.zip
//   sha256=<the 64 hexadecimal digits of the package's SHA-256>
// The manifest lies beside the package as its name followed by ".manifesto", the signature of the
// manifest as its name followed by ".sig".
struct ManifestoPacote {
    QString modulo;
    QString pacote;
    QByteArray sha256; // hexadecimal, lower case

    // The manifest of the text; none when one of the three lines is missing, repeated or unreadable.
    static std::optional<ManifestoPacote> le(const QByteArray& texto);
    // Whether it describes exactly this package, of that name, for that module; sha256Arquivo is the
    // SHA-256 of the package's bytes (hexadecimal, lower case).
    bool descreve(const QString& modulo, const QString& nome, const QByteArray& sha256Arquivo) const;
};
