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
// record instead, which the kernel drops with the process, a process that died but was not yet reaped too;
// that file is never removed, so that every process locks the same one.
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

    // The database as a job finds it: not reached, shut down, or in use.
    enum class Estado { Inacessivel, Desligado, Normal };

    // The class of the error raised while another process holds the record: its job is at work.
    static inline const QString EmAndamento = QStringLiteral("ManutencaoEmAndamento");

    // Writes the record of a job beginning on the session's database, as its owner, and holds it until
    // this object goes. The record of a job that died having changed nothing (the database online, no copy
    // of another path left) is cleared first. AppError when it cannot be written: another job's record is
    // there (its words say whether it is at work or what finishes it).
    ManutencaoPendente(const QString& backup = {}, const QString& copia = {});
    // Lets the record go as a death would: it stays for the next start unless apaga() ran.
    ~ManutencaoPendente();
    ManutencaoPendente(const ManutencaoPendente&) = delete;
    ManutencaoPendente& operator=(const ManutencaoPendente&) = delete;

    // Takes over the record that a job which died left, as the owner, to finish its work: held as the job
    // held it until this object goes, so that the work runs once. Nothing when no record is there (it was
    // finished meanwhile); AppError of class EmAndamento while another process holds it.
    static std::unique_ptr<ManutencaoPendente> assume();
    // The record as read under its lock.
    const Registro& registro() const { return registro_; }

    // The job's next stage, committed before the call returns.
    void passaA(Etapa etapa);
    // The job is over: the record goes, while its lock is still held.
    void apaga();

    // The record of the database of conta (any account that may attach), or nothing when there is none.
    static std::optional<Registro> le(const ConnectionSettings& conta);
    // Where the record of the database lies: a path on its server.
    static QString caminho(const QString& pathBanco);
    // The state of the database attached with conta; erro, when given, receives why it was not reached.
    static Estado estadoDoBanco(const ConnectionSettings& conta, QString* erro = nullptr);

private:
    // An object that holds no record yet (assume takes one).
    struct SemRegistro {};
    explicit ManutencaoPendente(SemRegistro);
    // Takes the record's lock, attached to its database (made with its tables when it is not there yet);
    // raises the refusal of a job at work when another process holds it.
    void trava();
    void abre(const ConnectionSettings& registro);
    static ConnectionSettings conexao(const ConnectionSettings& conta);
    // The record's row, read on db.
    static std::optional<Registro> linha(Database& db);
    // Raises the refusal of a job while another one's record is there: at work, or left behind as the
    // record and the database say.
    [[noreturn]] static void emAndamento();
    [[noreturn]] static void interrompido(const Registro& deixado, Estado estado);
    void solta();

    Database db_;
    std::unique_ptr<LockingTransaction> trava_;
    int arquivoTrava_ = -1;
    Registro registro_;
};
