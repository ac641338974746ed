#pragma once

#include <QByteArray>

// A release key of a test's own, both halves in PEM.
struct ParDeChaves {
    QByteArray publica;
    QByteArray privada;
};

// tipo: "ED25519" or "RSA" (2048 bits).
ParDeChaves novoParDeChaves(const char* tipo = "ED25519");
