#pragma once

#include "core/data/ConnectionSettings.h"
#include "core/data/Database.h"

#include <QString>
#include <memory>
#include <optional>

class LockingTransaction;

// The record of work on the whole database under way (a restore, the maintenance, a forced shutdown),
// kept beside the database on its server as a small database of its own ("manutencao_" + the database's
// name), so that a terminal of any computer finds it through the server. Its row is written before the
// first step that leaves the database shut down or half replaced, and deleted once it is back; the small
// database stays for the next job. While the job runs
// its process holds the record's lock, which dies with the process: a terminal that can take the lock
// knows the job was left behind. The engine in this program (no server) holds a lock on a file beside the
// record instead, which the kernel drops with the process, a process that died but was not yet reaped too.
class ManutencaoPendente {
public:
    // Desligado: the database is shut down for everyone but its owner, and nothing of it was replaced
    // (a restored copy may be under way beside it). Substituindo: the copy is proven (restored to its
    // end) and the database is being replaced: it may be half written, and only the replace mends it.
    enum class Etapa { Desligado = 0, Substituindo = 1 };

    // What a start finds.
    struct Registro {
        Etapa etapa = Etapa::Desligado;
        // The backup the copy comes from and the copy beside the database (paths on the server; empty
        // when the work has none), and the terminal that ran it.
        QString backup;
        QString copia;
        QString terminal;
        // The process of the job still holds the record: it is at work, not left behind.
        bool vivo = false;
    };

    // Writes the record of a job beginning on the session's database, as its owner, and holds it until
    // this object goes. AppError when it cannot be written (one is there already).
    ManutencaoPendente(const QString& backup = {}, const QString& copia = {});
    // Lets the record go as a death would: it stays for the next start unless apaga() ran.
    ~ManutencaoPendente();
    ManutencaoPendente(const ManutencaoPendente&) = delete;
    ManutencaoPendente& operator=(const ManutencaoPendente&) = delete;

    // The job's next stage, committed before the call returns.
    void passaA(Etapa etapa);
    // The job is over: the record goes.
    void apaga();

    // The record of the database of conta (any account that may attach), or nothing when there is none.
    static std::optional<Registro> le(const ConnectionSettings& conta);
    // Removes a record that a job left behind, as the owner.
    static void apagaDeixado();
    // Where the record of the database lies: a path on its server.
    static QString caminho(const QString& pathBanco);

private:
    // Attaches to the record's database, made with its tables when it is not there yet.
    void abre(const ConnectionSettings& registro);
    static ConnectionSettings conexao(const ConnectionSettings& conta);
    // Raises the refusal of a job while another one's record is there.
    [[noreturn]] static void ocupado();
    void solta();

    Database db_;
    std::unique_ptr<LockingTransaction> trava_;
    int arquivoTrava_ = -1;
};
