#include "core/app/Manutencao.h"

#include "core/app/Aplicacao.h"
#include "core/app/Backup.h"
#include "core/app/DM.h"
#include "core/app/FrmBackupRestaura.h"
#include "core/app/FuncDB.h"
#include "core/app/ManutencaoPendente.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Seguranca.h"
#include "core/data/ContagemLeitura.h"
#include "core/data/Database.h"
#include "core/data/FbService.h"
#include "core/data/LimiteConsulta.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace Manutencao {

namespace {

const QString exclusivo = QStringLiteral(
    " neste momento! É necessário acesso exclusivo ao banco de dados para este procedimento, no "
    "entanto, existe(m) %1 usuário(s) conectado(s) ao banco de dados neste momento! Processo "
    "interrompido.");

void registra(const QString& mensagem) {
    if (DM != nullptr)
        DM->RegistraErro(nullptr, AppError(mensagem));
}

// A read of the monitoring tables waits for every attachment to answer, and one busy with a data
// definition can keep it waiting for minutes.
constexpr std::chrono::milliseconds limiteMonitoramento{10000};

// An attachment as the monitoring tables show it.
struct Anexo {
    // The client's process id; null with the engine in the program.
    QVariant processo;
    // The process that serves it: the program itself with the engine in it.
    qint64 servidor = 0;
    // The client's address without its port (each attachment of one terminal has a port of its own); empty
    // with the engine in the program.
    QString endereco;
    QString programa;
    QString usuario;

    // Whether both come from one process: with the engine in it, the process that serves them; through a
    // server, the client's process id at the same address (another terminal may run under the same id).
    bool mesmoProcesso(const Anexo& outro) const {
        if (processo.isNull() || outro.processo.isNull())
            return processo.isNull() && outro.processo.isNull() && servidor == outro.servidor;
        return processo == outro.processo && endereco == outro.endereco;
    }
};

// The owner sees every attachment in the monitoring tables; the programs' user only its own.
struct ContaDono {
    // Read in a transaction the connection ends itself: a read left to the driver keeps its own
    // transaction open, and the connection could not detach.
    ContaDono() {
        db.open(FuncDB::ConexaoDono());
        db.beginTransaction();
    }
    // The attachments of users other than this program. Every attachment of this process is the program,
    // whatever it was opened for (its connection, the read-only one of the queries users write, the count
    // of "Exibir dados" in a thread of its own, this one): it is told by the process of this attachment.
    QList<Anexo> outros() {
        LimiteConsulta limite(db, limiteMonitoramento);
        try {
            return deOutros();
        } catch (const AppError&) {
            if (limite.esgotado())
                throw AppError(QStringLiteral("A lista de usuários conectados não pôde ser lida em %1 "
                                              "segundos: outro usuário está alterando o banco de dados.")
                                   .arg(limiteMonitoramento.count() / 1000),
                               ListaEsgotada);
            throw;
        }
    }
    QList<Anexo> deOutros() {
        QSqlQuery linhas = db.exec(QStringLiteral(
            "select iif(mon$attachment_id = current_connection, 1, 0), mon$remote_pid, mon$server_pid, "
            "mon$remote_address, mon$remote_process, mon$user from mon$attachments where mon$system_flag = "
            "0"));
        // The server writes the client's port after its address.
        static const QRegularExpression porta(QStringLiteral("/\\d+$"));
        QList<Anexo> todos;
        Anexo proprio;
        while (linhas.next()) {
            const Anexo anexo{linhas.value(1), linhas.value(2).toLongLong(),
                              linhas.value(3).toString().trimmed().remove(porta),
                              linhas.value(4).toString().trimmed(), linhas.value(5).toString().trimmed()};
            if (linhas.value(0).toInt() == 1)
                proprio = anexo;
            else
                todos << anexo;
        }
        // The server gathers the list as it is read: a read cut short by the limit is no shorter list.
        if (linhas.lastError().isValid())
            Database::raise(linhas.lastError());
        todos.removeIf([&proprio](const Anexo& anexo) { return anexo.mesmoProcesso(proprio); });
        return todos;
    }
    Database db{QStringLiteral("ManutencaoDono")};
};

// The refusal while others are attached, starting with inicio: the log says what happened too, not the
// server's refusal of the shutdown.
void avisaRecusa(const QString& inicio, int usuarios) {
    const QString texto = inicio + exclusivo.arg(usuarios);
    registra(texto);
    UiService::instance().informacao(texto);
}

// False, with the message that starts with inicio, while others are attached.
bool acessoExclusivo(const QString& inicio) {
    const int usuarios = UsuariosConectados();
    if (usuarios < 2)
        return true;
    avisaRecusa(inicio, usuarios);
    return false;
}

// Someone attached between the count and the shutdown: told as the count tells it.
void recusa(const QString& inicio) {
    avisaRecusa(inicio, qMax(2, UsuariosConectados()));
}

// The job of the backup window, shown modally (the job alone when the program has no such window); the
// server's message when it failed. aoConcluir runs once the job ended, before the window can be closed, with
// the reason of a failure: its message, when not empty, makes the job a failure.
std::optional<QString> restauraPelaJanela(const QString& arquivo, const QString& banco, bool fecha,
                                          const std::function<QString(const QString&)>& aoConcluir = {}) {
    WindowRegistry& janelas = WindowRegistry::instance();
    if (!janelas.existe(QStringLiteral("FrmBackupRestaura"))) {
        QString falha;
        try {
            FbService(FuncDB::ConexaoDono()).restore(arquivo, banco);
        } catch (const AppError& erro) {
            falha = erro.message();
        }
        if (aoConcluir)
            falha = aoConcluir(falha);
        return falha.isEmpty() ? std::nullopt : std::optional<QString>(falha);
    }
    auto& janela = janelas.get<TFrmBackupRestaura>(QStringLiteral("FrmBackupRestaura"));
    janela.Operacao = TFrmBackupRestaura::Restaurar;
    janela.Banco = banco;
    janela.Arquivo = arquivo;
    janela.FecharAoConcluir = fecha;
    janela.AoConcluir = aoConcluir;
    janela.Sucesso = false;
    UiService::instance().executaModal(janela);
    janela.AoConcluir = {};
    if (janela.Sucesso)
        return std::nullopt;
    // A job that ended without a word from the server still says that it failed.
    return janela.Erro.isEmpty() ? QStringLiteral("O serviço do servidor terminou sem concluir o trabalho.")
                                 : janela.Erro;
}

// The restored copy beside the database: "restauracao_" + the database's name.
QString copiaRestaurada() {
    const QString& banco = DM1::PathBanco;
    const qsizetype barra = qMax(banco.lastIndexOf(QLatin1Char('/')), banco.lastIndexOf(QLatin1Char('\\')));
    return Backup::CaminhoNoServidor(banco, QStringLiteral("restauracao_") + banco.mid(barra + 1));
}

bool embutido() {
    return DM1::Servidor.trimmed().isEmpty();
}

// A copy holds every row of the database: only its owner may read it while it lies beside the database.
void soDoDono(const QString& arquivo) {
    if (embutido())
        QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Removes the restored copy: the engine here deletes its file; a server deletes the database it holds. A
// copy the server cannot attach was never restored to its end: unless this computer reaches it, the next
// restore replaces it. False, logged, when a copy that holds the database may still be there: its record
// stays until it is gone.
bool removeCopia(const QString& copia) {
    if (copia.isEmpty())
        return true;
    if (embutido()) {
        if (!QFile::exists(copia) || QFile::remove(copia))
            return true;
        registra(QStringLiteral("A cópia restaurada \"") + copia +
                 QStringLiteral("\" não pôde ser apagada."));
        return false;
    }
    ConnectionSettings conexao = FuncDB::ConexaoDono();
    conexao.path = copia;
    try {
        Database copiaNoServidor(QStringLiteral("CopiaRestaurada"));
        copiaNoServidor.open(conexao);
    } catch (const AppError&) {
        // On the server's own computer the file may still be in reach.
        if (Backup::NoServidor(DM1::Servidor))
            QFile::remove(copia);
        return true;
    }
    try {
        Database::drop(conexao);
        return true;
    } catch (const AppError& erro) {
        registra(QStringLiteral("A cópia restaurada \"") + copia +
                 QStringLiteral("\" não pôde ser apagada do servidor: ") + erro.message());
        return false;
    }
}

// The engine of this program moves the proven copy over the database, in one step that a crash cannot
// cut in half; the database keeps the permissions it had. The reason when it could not.
QString moveCopia(const QString& copia) {
    if (copia.isEmpty())
        return QStringLiteral("a cópia restaurada não foi encontrada");
    QFile::setPermissions(copia, QFileInfo(DM1::PathBanco).permissions());
    std::error_code falha;
    std::filesystem::rename(copia.toStdString(), DM1::PathBanco.toStdString(), falha);
    return falha ? QString::fromStdString(falha.message()) : QString();
}

// Puts the proven copy in the database's place, the database shut down meanwhile: the engine here moves
// the file; a server, whose files this program cannot reach, restores the proven backup over its
// database, which is online again when the restore ends (fecha: the log closes by itself). The copy is
// the caller's to remove.
void substitui(const QString& arquivo, const QString& copia, bool fecha) {
    if (embutido()) {
        if (const QString falha = moveCopia(copia); !falha.isEmpty())
            throw AppError(falha);
        return;
    }
    if (const auto erro = restauraPelaJanela(arquivo, DM1::PathBanco, fecha))
        throw AppError(*erro);
}

// False, logged, when the server could not do it: the work stays written down for the next start.
bool reativa() {
    try {
        FbService(FuncDB::ConexaoDono()).online(DM1::PathBanco);
        return true;
    } catch (const AppError& erro) {
        registra(erro.message());
        return false;
    }
}

// The record of the job goes once its copy is gone; when the server cannot remove either, the next start
// does.
void encerra(ManutencaoPendente& marca, const QString& copia = {}) {
    if (!removeCopia(copia))
        return;
    try {
        marca.apaga();
    } catch (const AppError& erro) {
        registra(erro.message());
    }
}

void informa(bool mostra, bool sucesso) {
    if (mostra)
        UiService::instance().informacao(sucesso ? QStringLiteral("Backup restaurado com sucesso.")
                                                 : QStringLiteral("Houve um erro ao restaurar o backup."));
}

// Substituido: done. Recusado: someone was attached (the database untouched). SemRegistro: the job could
// not be written down (nothing done). SemBackup, NaoSubstituido: the backup or the copy failed (the
// database as it was, back online). Pendente: the job stopped and the database could not be brought back
// (the server went away): it stays shut down, written down for the next start. Interrompido: the replace
// through the server failed and the database may be unusable (the copy and the backup kept).
enum class Desfecho { Substituido, Recusado, SemRegistro, SemBackup, NaoSubstituido, Pendente, Interrompido };

struct Resultado {
    Desfecho desfecho;
    // The reason of a failure, as the server or the system gave it.
    QString motivo;
};

// Replaces the database by the backup arquivo, made first from the database itself when fazBackup. Before
// anything is read the database is shut down for everyone but one attachment of its owner, and only when
// nobody is attached: from then until it is replaced no user can attach, so nothing can be committed that
// the backup lacks. The backup is restored into a new file beside the database, which is replaced only by a
// copy restored to its end. Each step is written down first beside the database (ManutencaoPendente), where
// the next start of a program on any terminal finds it, should this process die. With the engine here the
// copy takes the database's place before the log can be closed; through a server the replace is a restore of
// its own, whose log waits for "Fechar" unless fecha.
Resultado substituiBanco(const QString& arquivo, bool fazBackup, bool fecha) {
    const QString copia = copiaRestaurada();
    DM->ZConnection1.close();
    // The counts of "Exibir dados" are this program too: they would keep the shutdown from going through.
    ContagemLeitura::cancelaTodas();
    std::unique_ptr<ManutencaoPendente> marca;
    try {
        marca = std::make_unique<ManutencaoPendente>(arquivo, copia);
    } catch (const AppError& erro) {
        registra(erro.message());
        return {Desfecho::SemRegistro, erro.message()};
    }
    try {
        marca->passaA(ManutencaoPendente::Etapa::Desligado);
    } catch (const AppError& erro) {
        encerra(*marca);
        registra(erro.message());
        return {Desfecho::SemRegistro, erro.message()};
    }
    try {
        FbService(FuncDB::ConexaoDono()).shutdownIfAlone(DM1::PathBanco);
    } catch (const AppError& erro) {
        encerra(*marca);
        return {Desfecho::Recusado, erro.message()};
    }
    bool provada = false;
    const auto desfaz = [&](const QString& motivo, Desfecho desfecho) -> Resultado {
        registra(motivo);
        // Only a proven copy holds the whole database: its record stays while it does.
        const bool semCopia = removeCopia(copia) || !provada;
        if (!reativa())
            return {Desfecho::Pendente, motivo};
        if (semCopia)
            encerra(*marca);
        return {desfecho, motivo};
    };
    if (fazBackup) {
        try {
            Backup::GeraBackupBanco(arquivo, false);
        } catch (const AppError& erro) {
            return desfaz(erro.message(), Desfecho::SemBackup);
        }
    }
    const auto comprova = [&]() -> QString {
        soDoDono(copia);
        try {
            marca->passaA(ManutencaoPendente::Etapa::Substituindo);
        } catch (const AppError& erro) {
            return erro.message();
        }
        provada = true;
        return embutido() ? moveCopia(copia) : QString();
    };
    // A copy that failed is undone before the log can be closed: the database is online for everyone
    // again while the log waits for "Fechar".
    std::optional<Resultado> desfeito;
    const auto concluida = [&](const QString& falha) -> QString {
        const QString motivo = falha.isEmpty() ? comprova() : falha;
        if (!motivo.isEmpty() && !(provada && !embutido()))
            desfeito = desfaz(motivo, Desfecho::NaoSubstituido);
        return motivo;
    };
    // Through a server the log of the proof closes by itself: the replace that follows shows its own.
    if (const auto erro = restauraPelaJanela(arquivo, copia, fecha || !embutido(), concluida)) {
        if (desfeito)
            return *desfeito;
        registra(*erro);
        return {Desfecho::Interrompido, *erro};
    }
    if (!embutido()) {
        try {
            substitui(arquivo, copia, fecha);
        } catch (const AppError& erro) {
            registra(erro.message());
            return {Desfecho::Interrompido, erro.message()};
        }
    }
    encerra(*marca, copia);
    return {Desfecho::Substituido, QString()};
}

// What the user is told when the job stopped and the database stays shut down: what is kept and what
// comes next. The program cannot go on without its database and ends.
void avisaPendente(const QString& arquivo, const Resultado& resultado) {
    const QString texto =
        resultado.desfecho == Desfecho::Interrompido
            ? QStringLiteral("Não foi possível substituir o banco de dados pelo backup restaurado (") +
                  resultado.motivo + QStringLiteral("). O backup \"") + arquivo +
                  QStringLiteral("\" e a cópia restaurada foram mantidos no servidor: ao iniciar, o "
                                 "sistema oferecerá executar a substituição novamente.")
            : QStringLiteral("O trabalho no banco de dados foi interrompido (") + resultado.motivo +
                  QStringLiteral(") e o banco de dados não pôde ser reativado. Nada dele foi substituído: "
                                 "ao iniciar, o sistema o reativará.");
    registra(texto);
    UiService::instance().informacao(texto + QStringLiteral(" O sistema será finalizado."));
    TAplicacao::termina();
}

bool pendente(const Resultado& resultado) {
    return resultado.desfecho == Desfecho::Interrompido || resultado.desfecho == Desfecho::Pendente;
}

using Estado = ManutencaoPendente::Estado;

// The database as a start finds it, attached with conta; why it was not reached goes to the log.
Estado estadoDoBanco(const ConnectionSettings& conta) {
    QString erro;
    const Estado estado = ManutencaoPendente::estadoDoBanco(conta, &erro);
    if (estado == Estado::Inacessivel)
        registra(erro);
    return estado;
}

void avisa(const QString& texto) {
    registra(texto);
    UiService::instance().informacao(texto);
}

// A replace that a dead process left half done is offered again, as the owner. Declined, the database stays
// shut down and nothing is removed: it may be half written, and the copy or the backup may be the only
// complete one. True when the user asked for the replace.
bool perguntaSubstituicao(const ManutencaoPendente::Registro& marca) {
    const QString pergunta =
        QStringLiteral(
            "ATENÇÃO: a substituição do banco de dados por um backup restaurado foi interrompida e o "
            "banco de dados não pode ser usado como está. O backup \"") +
        marca.backup +
        QStringLiteral("\" e uma cópia restaurada por completo estão no servidor.\r\n\r\nExecutar a "
                       "substituição novamente?");
    if (UiService::instance().confirmacao(pergunta, UiService::Resposta::Sim) == UiService::Resposta::Sim)
        return true;
    avisa(QStringLiteral("A substituição não foi executada: o banco de dados continua desligado e nada "
                         "foi apagado. O backup \"") +
          marca.backup + QStringLiteral("\" e a cópia restaurada \"") + marca.copia +
          QStringLiteral("\" continuam no servidor, e a substituição será oferecida novamente ao iniciar "
                         "o sistema."));
    return false;
}

// The copy that a record names, when it is the one a job on this database restores: the recovery moves or
// removes no other file, whatever the record says.
QString copiaDoRegistro(const ManutencaoPendente::Registro& marca) {
    const QString propria = copiaRestaurada();
    return marca.copia.compare(propria, Qt::CaseInsensitive) == 0 ? propria : QString();
}

bool mesmoTrabalho(const ManutencaoPendente::Registro& a, const ManutencaoPendente::Registro& b) {
    return a.etapa == b.etapa && a.backup == b.backup && a.copia == b.copia && a.terminal == b.terminal;
}

// The replace the user asked for, from the proven copy (the engine here) or the backup it came from (a
// server). It runs once: under the record of the job, read again with the database's state once the lock is
// held. Another terminal that finished it or is running it leaves nothing to do here, and the user is told.
// False when the database was not replaced.
bool substituiDeixado(const ManutencaoPendente::Registro& perguntado) {
    std::unique_ptr<ManutencaoPendente> posse;
    try {
        posse = ManutencaoPendente::assume();
    } catch (const AppError& erro) {
        if (erro.className() == ManutencaoPendente::EmAndamento)
            avisa(QStringLiteral(
                "A substituição do banco de dados está sendo executada em outro terminal: nada "
                "foi feito neste. Inicie o sistema novamente quando ela terminar."));
        else
            avisa(QStringLiteral("Não foi possível substituir o banco de dados: ") + erro.message());
        return false;
    }
    if (!posse || !mesmoTrabalho(posse->registro(), perguntado) ||
        estadoDoBanco(FuncDB::ConexaoDono()) == Estado::Normal) {
        avisa(QStringLiteral("A substituição do banco de dados já foi executada em outro terminal: nada foi "
                             "feito neste."));
        // Whatever that terminal or a later job left is looked at as a start looks at it.
        posse.reset();
        return RecuperaInterrompida();
    }
    const QString copia = copiaDoRegistro(perguntado);
    try {
        substitui(perguntado.backup, copia, true);
    } catch (const AppError& erro) {
        avisa(QStringLiteral("Não foi possível substituir o banco de dados: ") + erro.message());
        return false;
    }
    encerra(*posse, copia);
    registra(QStringLiteral("Substituição interrompida do banco de dados executada novamente."));
    UiService::instance().informacao(
        QStringLiteral("O banco de dados foi substituído pelo backup restaurado."));
    return true;
}

// What a start says when it cannot look at or take the record of a job (its lock file cannot be opened):
// the job is left as it is, at work or not.
const QString naoVerificado =
    QStringLiteral("Não foi possível verificar o trabalho no banco de dados registrado ao lado dele: ");

// What a dead job left besides a half-done replace, finished under its record: a database it shut down
// comes back online (said in the log and to the user), the copy goes, then the record. False when the
// database could not be brought back.
bool concluiDeixado() {
    std::unique_ptr<ManutencaoPendente> posse;
    try {
        posse = ManutencaoPendente::assume();
    } catch (const AppError& erro) {
        // Another start is finishing it; anything else the user hears.
        if (erro.className() == ManutencaoPendente::EmAndamento)
            registra(erro.message());
        else
            avisa(naoVerificado + erro.message());
        return true;
    }
    if (!posse)
        return true;
    const ManutencaoPendente::Registro marca = posse->registro();
    const Estado estado = estadoDoBanco(FuncDB::ConexaoDono());
    if (marca.etapa == ManutencaoPendente::Etapa::Substituindo && estado != Estado::Normal) {
        // A replace cut short since the record was first read: asked about as a start asks.
        posse.reset();
        return RecuperaInterrompida();
    }
    if (estado == Estado::Desligado && marca.etapa == ManutencaoPendente::Etapa::Iniciado) {
        // The job died before it shut anything down: someone shut the database down on purpose, and it
        // stays so. The record of the job, which changed nothing, goes.
        registra(QStringLiteral("O banco de dados está desligado, mas não pelo trabalho interrompido em ") +
                 marca.terminal + QStringLiteral(": ele não foi reativado."));
    } else if (estado == Estado::Desligado) {
        if (!reativa())
            return false;
        avisa(QStringLiteral(
            "O banco de dados estava desligado por uma manutenção interrompida e foi reativado."));
    }
    if (estado != Estado::Inacessivel)
        encerra(*posse, copiaDoRegistro(marca));
    return true;
}

// A terminal without the owner account cannot mend the work: it says where it must be done.
void avisaSemDono(const ManutencaoPendente::Registro& marca) {
    const QString aviso =
        QStringLiteral("O banco de dados foi deixado desligado por uma manutenção interrompida (em ") +
        marca.terminal +
        QStringLiteral("). Ela deve ser concluída em um terminal que tenha o arquivo de segredos do "
                       "servidor: ao iniciar, o sistema desse terminal oferecerá a recuperação.");
    registra(aviso);
    UiService::instance().informacao(aviso);
}

} // namespace

int UsuariosConectados() {
    ContaDono conta;
    return int(conta.outros().size()) + 1;
}

QStringList ListaUsuarios() {
    ContaDono conta;
    QStringList usuarios;
    for (const Anexo& anexo : conta.outros()) {
        // An attachment of the engine inside a program has no address, and a client may send no
        // program name: the database user and "local" say who it is.
        const QString programa = QFileInfo(anexo.programa).fileName();
        usuarios << (programa.isEmpty() ? anexo.usuario : programa) + QStringLiteral(" em ") +
                        (anexo.endereco.isEmpty() ? QStringLiteral("local") : anexo.endereco);
    }
    usuarios.removeDuplicates();
    return usuarios;
}

bool RestauraBanco(const QString& arquivo, bool mostra) {
    if (mostra && UiService::instance().confirmacao(
                      QStringLiteral("ATENÇÃO: a restauração de um arquivo de backup irá suprimir todas as "
                                     "informações gravadas após a geração do backup selecionado!\r\n\r\n"
                                     "Confirma a restauração do backup?"),
                      UiService::Resposta::Nao) != UiService::Resposta::Sim)
        return false;
    // No count of the users first: the shutdown is refused while anyone else is attached, and the
    // refusal tells the count as the count would.
    const Resultado resultado = substituiBanco(arquivo, false, !mostra);
    if (pendente(resultado)) {
        avisaPendente(arquivo, resultado);
        return false;
    }
    FuncDB::ConectaBanco();
    if (resultado.desfecho == Desfecho::Recusado) {
        recusa(QStringLiteral("Não é possível restaurar o backup"));
        return false;
    }
    if (resultado.desfecho == Desfecho::SemRegistro)
        UiService::instance().informacao(
            QStringLiteral("Não foi possível iniciar a restauração do backup: ") + resultado.motivo);
    informa(mostra, resultado.desfecho == Desfecho::Substituido);
    return resultado.desfecho == Desfecho::Substituido;
}

bool ManutencaoBanco() {
    if (!DM->ZConnection1.isOpen() && !FuncDB::ConectaBanco())
        return false;
    const QString inicio = QStringLiteral("Não é possível executar a manutenção da base de dados");
    if (!acessoExclusivo(inicio))
        return false;
    const QString temporario = Backup::CaminhoNoServidor(DM1::PathBanco, QStringLiteral("temp.fbk"));
    const Resultado resultado = substituiBanco(temporario, true, true);
    if (pendente(resultado)) {
        avisaPendente(temporario, resultado);
        return false;
    }
    FuncDB::ConectaBanco();
    switch (resultado.desfecho) {
    case Desfecho::Recusado:
        recusa(inicio);
        break;
    case Desfecho::SemBackup:
        UiService::instance().mensagem(
            QStringLiteral("Informação"),
            QStringLiteral(
                "Houve uma falha ao tentar executar a manutenção da base de dados! Não foi possível "
                "criar o arquivo temporário \"") +
                temporario + QStringLiteral("\" no servidor! Processo interrompido!"),
            UiService::Icone::Nenhum);
        break;
    case Desfecho::SemRegistro:
    case Desfecho::NaoSubstituido:
        UiService::instance().informacao(
            QStringLiteral("A manutenção da base de dados não foi executada e o banco de dados continua "
                           "como estava: ") +
            resultado.motivo);
        break;
    default:
        break;
    }
    return resultado.desfecho == Desfecho::Substituido;
}

bool RecuperaInterrompida() {
    // An alteration script unpacked in clear text by a program that died before running it.
    QFile::remove(DM1::Caminho + DM1::Modulo + QStringLiteral(".sql"));
    const bool dono = Seguranca::temContaDono();
    const ConnectionSettings conta = dono ? FuncDB::ConexaoDono() : FuncDB::ConexaoSessao();
    std::optional<ManutencaoPendente::Registro> marca;
    try {
        marca = ManutencaoPendente::le(conta);
    } catch (const AppError& erro) {
        avisa(naoVerificado + erro.message());
        return true;
    }
    if (!marca || marca->vivo)
        return true;
    const Estado estado = estadoDoBanco(conta);
    if (!dono) {
        // A job that shut nothing down left nothing to finish.
        if (estado == Estado::Normal || marca->etapa == ManutencaoPendente::Etapa::Iniciado)
            return true;
        avisaSemDono(*marca);
        return false;
    }
    // The question is asked with nothing held: the answer is acted on under the record, read again.
    if (marca->etapa == ManutencaoPendente::Etapa::Substituindo && estado != Estado::Normal)
        return perguntaSubstituicao(*marca) && substituiDeixado(*marca);
    return concluiDeixado();
}

bool DesligaBanco(ManutencaoPendente& marca) {
    if (UiService::instance().confirmacao(
            QStringLiteral(
                "ATENÇÃO: o procedimento de \"shutdown\" deve ser utilizado com extrema cautela, pois "
                "pode ocasionar problemas com a base de dados!\r\n\r\nConfirma o procedimento?"),
            UiService::Resposta::Nao) != UiService::Resposta::Sim)
        return false;
    try {
        // Written down first: a start brings back online only a database that a job shut down.
        marca.passaA(ManutencaoPendente::Etapa::Desligado);
        FbService(FuncDB::ConexaoDono()).shutdown(DM1::PathBanco);
        return true;
    } catch (const AppError& erro) {
        UiService::instance().informacao(erro.message());
        return false;
    }
}

bool ReativaBanco() {
    try {
        FbService(FuncDB::ConexaoDono()).online(DM1::PathBanco);
        return true;
    } catch (const AppError& erro) {
        UiService::instance().informacao(erro.message());
        return false;
    }
}

} // namespace Manutencao
