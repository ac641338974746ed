#include "core/app/Manutencao.h"

#include "core/app/Backup.h"
#include "core/app/DM.h"
#include "core/app/FrmBackupRestaura.h"
#include "core/app/FuncDB.h"
#include "core/app/ManutencaoPendente.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/FbService.h"
#include "core/data/LimiteConsulta.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <filesystem>
#include <future>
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

// The owner sees every attachment in the monitoring tables; the programs' user only its own.
struct ContaDono {
    // Read in a transaction the connection ends itself: a read left to the driver keeps its own
    // transaction open, and the connection could not detach.
    ContaDono() {
        db.open(FuncDB::ConexaoDono());
        db.beginTransaction();
    }
    // The attachments of users other than this one and than the program's own: its connection and the
    // read-only attachment of the queries users write.
    QSqlQuery outros(const QString& colunas, const QString& fim = {}) {
        const qint64 propria = DM != nullptr ? anexo(&DM->ZConnection1) : -1;
        const qint64 leitura = DM != nullptr ? anexo(DM->ZConnection1.leituraAberta()) : -1;
        LimiteConsulta limite(db, limiteMonitoramento);
        try {
            return lista(colunas, fim, propria, leitura);
        } catch (const AppError&) {
            if (limite.esgotado())
                throw AppError(QStringLiteral("A lista de usuários conectados não pôde ser lida em %1 "
                                              "segundos: outro usuário está alterando o banco de dados.")
                                   .arg(limiteMonitoramento.count() / 1000),
                               ListaEsgotada);
            throw;
        }
    }
    QSqlQuery lista(const QString& colunas, const QString& fim, qint64 propria, qint64 leitura) {
        return db.exec(QStringLiteral("select ") + colunas +
                           QStringLiteral(" from mon$attachments where mon$system_flag = 0 and "
                                          "mon$attachment_id <> current_connection and mon$attachment_id "
                                          "not in (?, ?)") +
                           fim,
                       {propria, leitura});
    }
    static qint64 anexo(Database* conexao) {
        if (conexao == nullptr || !conexao->isOpen())
            return -1;
        return conexao->scalar(QStringLiteral("select current_connection from rdb$database")).toLongLong();
    }
    Database db{QStringLiteral("ManutencaoDono")};
};

// False, with the message that starts with inicio, while others are attached.
bool acessoExclusivo(const QString& inicio) {
    const int usuarios = UsuariosConectados();
    if (usuarios < 2)
        return true;
    UiService::instance().informacao(inicio + exclusivo.arg(usuarios));
    return false;
}

// Someone attached between the count and the shutdown: told as the count tells it.
void recusa(const QString& inicio) {
    UiService::instance().informacao(inicio + exclusivo.arg(qMax(2, UsuariosConectados())));
}

// The job of the backup window, shown modally (the job alone when the program has no such window); the
// server's message when it failed.
std::optional<QString> restauraPelaJanela(const QString& arquivo, const QString& banco, bool fecha) {
    WindowRegistry& janelas = WindowRegistry::instance();
    if (!janelas.existe(QStringLiteral("FrmBackupRestaura"))) {
        try {
            FbService(FuncDB::ConexaoDono()).restore(arquivo, banco);
            return std::nullopt;
        } catch (const AppError& erro) {
            return erro.message();
        }
    }
    auto& janela = janelas.get<TFrmBackupRestaura>(QStringLiteral("FrmBackupRestaura"));
    janela.Operacao = TFrmBackupRestaura::Restaurar;
    janela.Banco = banco;
    janela.Arquivo = arquivo;
    janela.FecharAoConcluir = fecha;
    janela.Sucesso = false;
    UiService::instance().executaModal(janela);
    if (janela.Sucesso)
        return std::nullopt;
    return janela.Erro;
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
// restore replaces it.
void removeCopia(const QString& copia) {
    if (copia.isEmpty())
        return;
    if (embutido()) {
        QFile::remove(copia);
        return;
    }
    ConnectionSettings conexao = FuncDB::ConexaoDono();
    conexao.path = copia;
    try {
        Database::drop(conexao);
    } catch (const AppError& erro) {
        // On the server's own computer the file may still be in reach.
        if (!Backup::NoServidor(DM1::Servidor) || !QFile::remove(copia))
            registra(erro.message());
    }
}

// Puts the proven copy in the database's place, the database shut down meanwhile. The engine of this
// program moves the file over it, in one step that a crash cannot cut in half; a server, whose files this
// program cannot reach, restores the proven backup over its database.
void substitui(const QString& arquivo, const QString& copia) {
    if (embutido()) {
        // The database keeps the permissions it had.
        QFile::setPermissions(copia, QFileInfo(DM1::PathBanco).permissions());
        std::error_code falha;
        std::filesystem::rename(copia.toStdString(), DM1::PathBanco.toStdString(), falha);
        if (falha)
            throw AppError(QString::fromStdString(falha.message()));
        return;
    }
    if (const auto erro = restauraPelaJanela(arquivo, DM1::PathBanco, true))
        throw AppError(*erro);
    removeCopia(copia);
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

void informa(bool mostra, bool sucesso) {
    if (mostra)
        UiService::instance().informacao(sucesso ? QStringLiteral("Backup restaurado com sucesso.")
                                                 : QStringLiteral("Houve um erro ao restaurar o backup."));
}

enum class Desfecho { Substituido, Recusado, SemBackup, NaoSubstituido, Interrompido };

// Replaces the database by the backup arquivo, made first from the database itself when fazBackup. Before
// anything is read the database is shut down for everyone but one attachment of its owner, and only when
// nobody is attached: from then until it is replaced no user can attach, so nothing can be committed that
// the backup lacks. The backup is restored into a new file beside the database, which is replaced only by a
// copy restored to its end. Each step is written down first (ManutencaoPendente) for the next start, should
// this process die. Recusado: someone was attached (the database untouched); SemBackup, NaoSubstituido: the
// backup or the copy failed (the database as it was, back online); Interrompido: the replace failed through
// the server and the database may be unusable (the copy and the backup kept for the next start).
Desfecho substituiBanco(const QString& arquivo, bool fazBackup, bool fecha) {
    const QString copia = copiaRestaurada();
    ManutencaoPendente marca = ManutencaoPendente::doProcesso(arquivo, copia);
    // The marker waits for the disk while the engine lets the database go at the close: both are done
    // before the shutdown.
    std::future<void> gravada = std::async(std::launch::async, [&marca] { marca.grava(DM1::Caminho); });
    DM->ZConnection1.close();
    gravada.get();
    try {
        FbService(FuncDB::ConexaoDono()).shutdownIfAlone(DM1::PathBanco);
    } catch (const AppError& erro) {
        ManutencaoPendente::apaga(DM1::Caminho);
        registra(erro.message());
        return Desfecho::Recusado;
    }
    const auto desfaz = [&](const QString& motivo) {
        registra(motivo);
        removeCopia(copia);
        if (reativa())
            ManutencaoPendente::apaga(DM1::Caminho);
        return Desfecho::NaoSubstituido;
    };
    if (fazBackup) {
        try {
            Backup::GeraBackupBanco(arquivo, false);
        } catch (const AppError& erro) {
            desfaz(erro.message());
            return Desfecho::SemBackup;
        }
    }
    if (const auto erro = restauraPelaJanela(arquivo, copia, fecha))
        return desfaz(*erro);
    soDoDono(copia);
    marca.etapa = ManutencaoPendente::Etapa::Substituindo;
    marca.grava(DM1::Caminho);
    try {
        substitui(arquivo, copia);
    } catch (const AppError& erro) {
        if (embutido())
            return desfaz(erro.message());
        registra(erro.message());
        return Desfecho::Interrompido;
    }
    ManutencaoPendente::apaga(DM1::Caminho);
    return Desfecho::Substituido;
}

// What the user is told when the replace through the server failed half-way.
void avisaInterrompida() {
    UiService::instance().informacao(
        QStringLiteral("Não foi possível substituir o banco de dados pelo backup restaurado. O backup \"") +
        ManutencaoPendente::le(DM1::Caminho).value_or(ManutencaoPendente{}).backup +
        QStringLiteral("\" e a cópia restaurada foram mantidos no servidor: ao iniciar, o sistema oferecerá "
                       "executar a substituição novamente."));
}

// The database as a program finds it at start-up, attached as its owner: not reached, shut down, or in use.
enum class Estado { Inacessivel, Desligado, Normal };

Estado estadoDoBanco() {
    try {
        Database db(QStringLiteral("EstadoBanco"));
        db.open(FuncDB::ConexaoDono());
        const int modo = db.scalar(QStringLiteral("select mon$shutdown_mode from mon$database")).toInt();
        db.close();
        return modo == 0 ? Estado::Normal : Estado::Desligado;
    } catch (const AppError& erro) {
        registra(erro.message());
        return Estado::Inacessivel;
    }
}

// A replace that a dead process left half done: offered again, as the owner, from the proven copy (the
// engine here) or the backup it came from (a server).
void ofereceSubstituicao(const ManutencaoPendente& marca, Estado estado) {
    UiService& ui = UiService::instance();
    const QString pergunta =
        QStringLiteral(
            "ATENÇÃO: a substituição do banco de dados por um backup restaurado foi interrompida e o "
            "banco de dados não pode ser usado como está. O backup \"") +
        marca.backup +
        QStringLiteral("\" e uma cópia restaurada por completo estão no servidor.\r\n\r\nExecutar a "
                       "substituição novamente?");
    if (ui.confirmacao(pergunta, UiService::Resposta::Sim) != UiService::Resposta::Sim) {
        // The database was not touched yet: it comes back as it was, and the copy goes.
        if (estado == Estado::Desligado && reativa()) {
            removeCopia(marca.copia);
            ManutencaoPendente::apaga(DM1::Caminho);
        }
        return;
    }
    try {
        substitui(marca.backup, marca.copia);
    } catch (const AppError& erro) {
        registra(erro.message());
        ui.informacao(QStringLiteral("Não foi possível substituir o banco de dados: ") + erro.message());
        return;
    }
    ManutencaoPendente::apaga(DM1::Caminho);
    registra(QStringLiteral("Substituição interrompida do banco de dados executada novamente."));
    ui.informacao(QStringLiteral("O banco de dados foi substituído pelo backup restaurado."));
}

} // namespace

int UsuariosConectados() {
    ContaDono conta;
    QSqlQuery total = conta.outros(QStringLiteral("count(*)"));
    return (total.next() ? total.value(0).toInt() : 0) + 1;
}

QStringList ListaUsuarios() {
    ContaDono conta;
    QSqlQuery linhas =
        conta.outros(QStringLiteral("mon$remote_address, mon$remote_process, mon$user"),
                     QStringLiteral(" group by mon$remote_address, mon$remote_process, mon$user"));
    QStringList usuarios;
    while (linhas.next()) {
        // An attachment of the engine inside a program has no address, and a client may send no
        // program name: the database user and "local" say who it is.
        const QString programa = QFileInfo(linhas.value(1).toString().trimmed()).fileName();
        // The server writes the client's port after its address: each attachment of one terminal
        // would be a line of its own.
        static const QRegularExpression porta(QStringLiteral("/\\d+$"));
        const QString endereco = linhas.value(0).toString().trimmed().remove(porta);
        usuarios << (programa.isEmpty() ? linhas.value(2).toString().trimmed() : programa) +
                        QStringLiteral(" em ") + (endereco.isEmpty() ? QStringLiteral("local") : endereco);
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
    const QString inicio = QStringLiteral("Não é possível restaurar o backup");
    const Desfecho desfecho = substituiBanco(arquivo, false, !mostra);
    FuncDB::ConectaBanco();
    if (desfecho == Desfecho::Recusado) {
        recusa(inicio);
        return false;
    }
    if (desfecho == Desfecho::Interrompido)
        avisaInterrompida();
    informa(mostra, desfecho == Desfecho::Substituido);
    return desfecho == Desfecho::Substituido;
}

bool ManutencaoBanco() {
    if (!DM->ZConnection1.isOpen() && !FuncDB::ConectaBanco())
        return false;
    const QString inicio = QStringLiteral("Não é possível executar a manutenção da base de dados");
    if (!acessoExclusivo(inicio))
        return false;
    const QString temporario = Backup::CaminhoNoServidor(DM1::PathBanco, QStringLiteral("temp.fbk"));
    const Desfecho desfecho = substituiBanco(temporario, true, true);
    FuncDB::ConectaBanco();
    if (desfecho == Desfecho::Recusado)
        recusa(inicio);
    else if (desfecho == Desfecho::Interrompido)
        avisaInterrompida();
    else if (desfecho == Desfecho::SemBackup)
        UiService::instance().mensagem(
            QStringLiteral("Informação"),
            QStringLiteral(
                "Houve uma falha ao tentar executar a manutenção da base de dados! Não foi possível "
                "criar o arquivo temporário \"") +
                temporario + QStringLiteral("\" no servidor! Processo interrompido!"),
            UiService::Icone::Nenhum);
    return desfecho == Desfecho::Substituido;
}

void RecuperaInterrompida() {
    // An alteration script unpacked in clear text by a program that died before running it.
    QFile::remove(DM1::Caminho + DM1::Modulo + QStringLiteral(".sql"));
    const std::optional<ManutencaoPendente> marca = ManutencaoPendente::le(DM1::Caminho);
    if (!marca || !marca->doBancoDaSessao() || marca->processoVivo())
        return;
    const Estado estado = estadoDoBanco();
    if (marca->etapa == ManutencaoPendente::Etapa::Substituindo && estado != Estado::Normal) {
        ofereceSubstituicao(*marca, estado);
        return;
    }
    // Nothing was replaced, or the replace had ended: the database stands as the dead process left it.
    if (estado == Estado::Desligado) {
        if (!reativa())
            return;
        const QString aviso = QStringLiteral(
            "O banco de dados estava desligado por uma manutenção interrompida neste computador e foi "
            "reativado.");
        registra(aviso);
        UiService::instance().informacao(aviso);
    }
    if (estado != Estado::Inacessivel) {
        removeCopia(marca->copia);
        ManutencaoPendente::apaga(DM1::Caminho);
    }
}

bool DesligaBanco() {
    if (UiService::instance().confirmacao(
            QStringLiteral(
                "ATENÇÃO: o procedimento de \"shutdown\" deve ser utilizado com extrema cautela, pois "
                "pode ocasionar problemas com a base de dados!\r\n\r\nConfirma o procedimento?"),
            UiService::Resposta::Nao) != UiService::Resposta::Sim)
        return false;
    try {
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
