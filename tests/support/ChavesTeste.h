#pragma once

#include <QByteArray>
#include <QString>

// A release key of a test's own, both halves in PEM.
struct ParDeChaves {
    QByteArray publica;
    QByteArray privada;
};

// tipo: "ED25519" or "RSA" (2048 bits).
ParDeChaves novoParDeChaves(const char* tipo = "ED25519");

// Writes the package's manifest for modulo (naming it nome, by default its own file name) and the release
// key's signature of it beside the package, as a release is made.
void assinaPacote(const QString& pacote, const QByteArray& privada, const QByteArray& modulo = "MIREL",
                  QByteArray nome = {});
