#pragma once

#include <QString>
#include <optional>

// Work on the whole database that this computer has under way, written down before each step that leaves
// the database shut down or half replaced, and removed once it is back: the next start of any program of
// the installation finds what a process that died left, and mends it. A file of the installation's root
// (beside its secrets), owner-only.
class ManutencaoPendente {
public:
    // Desligado: the database is shut down for everyone but this process's owner attachment, and
    // nothing of it was replaced (a restored copy may be under way beside it). Substituindo: the copy is
    // proven (restored to its end) and the database is being replaced by it.
    enum class Etapa { Desligado, Substituindo };

    Etapa etapa = Etapa::Desligado;
    // The database, as the session reaches it.
    QString servidor;
    int porta = 0;
    QString banco;
    // The backup the copy comes from, and the copy beside the database (paths on the server; empty
    // when the work has none).
    QString backup;
    QString copia;
    // Who holds the work: a process of this computer, since its last boot.
    qint64 processo = 0;
    QString inicioComputador;

    // The work of this process on the session's database, at its first step.
    static ManutencaoPendente doProcesso(const QString& backup = {}, const QString& copia = {});
    // Where it is written down for the program of pastaPrograma.
    static QString arquivo(const QString& pastaPrograma);
    static std::optional<ManutencaoPendente> le(const QString& pastaPrograma);
    void grava(const QString& pastaPrograma) const;
    static void apaga(const QString& pastaPrograma);

    // Whether it names the session's database.
    bool doBancoDaSessao() const;
    // Whether the process that holds it still runs (then it is at work, not left behind).
    bool processoVivo() const;
};
