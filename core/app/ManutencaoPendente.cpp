#include "core/app/ManutencaoPendente.h"

#include "core/app/Backup.h"
#include "core/app/FuncDB.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/LockingTransaction.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// How long a start waits on a job's lock before it takes the job for running.
constexpr int esperaTrava = 1;

QByteArray arquivoTrava(const ConnectionSettings& registro) {
    return QFile::encodeName(registro.path + QStringLiteral(".trava"));
}

// The lock file of the engine in this program, taken; -1 when another process holds it (or it cannot
// be opened and !cria). A claim waits a moment for a start that only looks whether the lock is held; a
// claim that cannot open the file says so, not that another job is at work.
int tomaTrava(const ConnectionSettings& registro, bool cria) {
    const int arquivo =
        ::open(arquivoTrava(registro).constData(), O_RDWR | O_CLOEXEC | (cria ? O_CREAT : 0), 0600);
    if (arquivo < 0) {
        if (!cria)
            return -1;
        throw AppError(QStringLiteral("O arquivo de trava \"") + QFile::decodeName(arquivoTrava(registro)) +
                       QStringLiteral("\" não pôde ser aberto: ") + qt_error_string(errno));
    }
    QDeadlineTimer prazo(std::chrono::seconds(cria ? esperaTrava : 0));
    while (::flock(arquivo, LOCK_EX | LOCK_NB) != 0) {
        if (prazo.hasExpired()) {
            ::close(arquivo);
            return -1;
        }
        QThread::msleep(10);
    }
    return arquivo;
}

bool travaTomada(const ConnectionSettings& registro) {
    if (!QFile::exists(QFile::decodeName(arquivoTrava(registro))))
        return false;
    const int arquivo = tomaTrava(registro, false);
    if (arquivo < 0)
        return true;
    ::close(arquivo);
    return false;
}

// The job holds its lock by an insert it never commits: another insert of the same key waits for it,
// and goes through once the job's attachment is gone.
bool registroTomado(Database& db) {
    try {
        LockingTransaction teste(db, esperaTrava);
        teste.exec(QStringLiteral("insert into trava values (1)"));
        return false;
    } catch (const AppError&) {
        return true;
    }
}

// A connection of each record's own: a second job that is refused must not close the first one's.
QString nomeConexao() {
    static std::atomic<int> numero{0};
    return QStringLiteral("ManutencaoPendente_") + QString::number(++numero);
}

// " (iniciado em terminal)", or nothing when the record names none.
QString iniciadoEm(const QString& terminal) {
    return terminal.isEmpty() ? QString() : QStringLiteral(" (iniciado em ") + terminal + QLatin1Char(')');
}

const QString outroTrabalho =
    QStringLiteral("Outro trabalho no banco de dados (restauração, manutenção ou desligamento)");

} // namespace

void ManutencaoPendente::emAndamento() {
    const std::optional<Registro> outro = le(FuncDB::ConexaoDono());
    throw AppError(outroTrabalho + iniciadoEm(outro ? outro->terminal : QString()) +
                       QStringLiteral(" ainda não foi concluído. Aguarde a sua conclusão e tente novamente."),
                   EmAndamento);
}

void ManutencaoPendente::interrompido(const Registro& deixado, Estado estado) {
    const QString deixou =
        estado != Estado::Normal
            ? (deixado.etapa == Etapa::Substituindo
                   ? QStringLiteral(
                         "durante a substituição do banco de dados, que não pode ser usado como está")
                   : QStringLiteral("e deixou o banco de dados desligado"))
            : QStringLiteral("e deixou no servidor a cópia restaurada \"") + deixado.copia + QLatin1Char('"');
    throw AppError(
        outroTrabalho + iniciadoEm(deixado.terminal) + QStringLiteral(" foi interrompido ") + deixou +
        QStringLiteral(". Ele será concluído ao iniciar o sistema em um terminal que tenha o arquivo "
                       "de segredos do servidor."));
}

ConnectionSettings ManutencaoPendente::conexao(const ConnectionSettings& conta) {
    ConnectionSettings registro = conta;
    registro.path = caminho(conta.path);
    return registro;
}

QString ManutencaoPendente::caminho(const QString& pathBanco) {
    const qsizetype barra =
        qMax(pathBanco.lastIndexOf(QLatin1Char('/')), pathBanco.lastIndexOf(QLatin1Char('\\')));
    return Backup::CaminhoNoServidor(pathBanco, QStringLiteral("manutencao_") + pathBanco.mid(barra + 1));
}

ManutencaoPendente::ManutencaoPendente(SemRegistro) : db_(nomeConexao()) {
}

ManutencaoPendente::ManutencaoPendente(const QString& backup, const QString& copia)
    : ManutencaoPendente(SemRegistro{}) {
    try {
        trava();
        // Under the lock: a row there is a job's that died and that a start has not mended yet. One that
        // changed nothing goes; a copy it may have left lies where this job restores and removes its own.
        if (const std::optional<Registro> deixado = linha(db_)) {
            const Estado estado = estadoDoBanco(FuncDB::ConexaoDono());
            if (deixado->etapa != Etapa::Desligado || estado != Estado::Normal ||
                !(deixado->copia.isEmpty() || deixado->copia == copia))
                interrompido(*deixado, estado);
            db_.exec(QStringLiteral("delete from manutencao"));
        }
        db_.exec(QStringLiteral("insert into manutencao values (0, ?, ?, ?)"),
                 {backup, copia, DM1::Terminal});
    } catch (const AppError&) {
        solta();
        throw;
    }
}

std::unique_ptr<ManutencaoPendente> ManutencaoPendente::assume() {
    std::unique_ptr<ManutencaoPendente> posse(new ManutencaoPendente(SemRegistro{}));
    posse->trava();
    const std::optional<Registro> lido = linha(posse->db_);
    if (!lido)
        return nullptr;
    posse->registro_ = *lido;
    return posse;
}

void ManutencaoPendente::trava() {
    const ConnectionSettings registro = conexao(FuncDB::ConexaoDono());
    // The lock is taken before the record can be read, so that no start takes a new job for a dead one.
    if (registro.inProcess()) {
        arquivoTrava_ = tomaTrava(registro, true);
        if (arquivoTrava_ < 0)
            emAndamento();
    }
    abre(registro);
    if (registro.inProcess())
        return;
    trava_ = std::make_unique<LockingTransaction>(db_, esperaTrava);
    try {
        trava_->exec(QStringLiteral("insert into trava values (1)"));
    } catch (const AppError& erro) {
        // The other job's row, still uncommitted when the wait ran out.
        if (Database::isConflict(erro) || Database::isUniqueViolation(erro, QStringLiteral("TRAVA_UNICA")))
            emAndamento();
        throw;
    }
}

void ManutencaoPendente::abre(const ConnectionSettings& registro) {
    // The record's database stays between jobs: making and dropping one, with every page forced to the
    // disk, would cost each job more than its record.
    try {
        db_.open(registro);
        return;
    } catch (const AppError&) {
        // Not made yet (the first job here, or a record that a start removed).
    }
    try {
        Database::create(registro);
    } catch (const AppError&) {
        // Another job made it meanwhile.
        db_.open(registro);
        return;
    }
    db_.open(registro);
    db_.exec(QStringLiteral("create table manutencao (etapa smallint not null, backup varchar(2000), "
                            "copia varchar(2000), terminal varchar(300))"));
    db_.exec(QStringLiteral("create table trava (id integer not null constraint trava_unica primary key)"));
    // A terminal without the owner account reads the record too, and tries its lock.
    db_.exec(QStringLiteral("grant select on manutencao to public"));
    db_.exec(QStringLiteral("grant select, insert on trava to public"));
}

ManutencaoPendente::~ManutencaoPendente() {
    solta();
}

void ManutencaoPendente::solta() {
    trava_.reset();
    db_.close();
    if (arquivoTrava_ >= 0)
        ::close(arquivoTrava_);
    arquivoTrava_ = -1;
}

void ManutencaoPendente::passaA(Etapa etapa) {
    db_.exec(QStringLiteral("update manutencao set etapa = ?"), {static_cast<int>(etapa)});
}

void ManutencaoPendente::apaga() {
    db_.exec(QStringLiteral("delete from manutencao"));
    solta();
}

std::optional<ManutencaoPendente::Registro> ManutencaoPendente::linha(Database& db) {
    QSqlQuery linha = db.exec(QStringLiteral("select etapa, backup, copia, terminal from manutencao"));
    if (!linha.next())
        return std::nullopt;
    Registro lido;
    lido.etapa = linha.value(0).toInt() == 1 ? Etapa::Substituindo : Etapa::Desligado;
    lido.backup = linha.value(1).toString();
    lido.copia = linha.value(2).toString();
    lido.terminal = linha.value(3).toString();
    return lido;
}

std::optional<ManutencaoPendente::Registro> ManutencaoPendente::le(const ConnectionSettings& conta) {
    const ConnectionSettings registro = conexao(conta);
    if (registro.inProcess() && !QFile::exists(registro.path))
        return std::nullopt;
    Database db(nomeConexao());
    try {
        db.open(registro);
    } catch (const AppError&) {
        // No record there (nor, through a server that cannot be reached, any work to mend).
        return std::nullopt;
    }
    std::optional<Registro> lido = linha(db);
    if (lido)
        lido->vivo = registro.inProcess() ? travaTomada(registro) : registroTomado(db);
    return lido;
}

ManutencaoPendente::Estado ManutencaoPendente::estadoDoBanco(const ConnectionSettings& conta, QString* erro) {
    try {
        Database db(nomeConexao());
        db.open(conta);
        const int modo = db.scalar(QStringLiteral("select mon$shutdown_mode from mon$database")).toInt();
        db.close();
        return modo == 0 ? Estado::Normal : Estado::Desligado;
    } catch (const AppError& falha) {
        if (erro != nullptr)
            *erro = falha.message();
        return Estado::Inacessivel;
    }
}
