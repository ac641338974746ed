#include "core/app/Manutencao.h"

#include "core/app/Backup.h"
#include "core/app/DM.h"
#include "core/app/FrmBackupRestaura.h"
#include "core/app/FuncDB.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/FbService.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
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

// The owner sees every attachment in the monitoring tables; the programs' user only its own.
struct ContaDono {
    // Read in a transaction the connection ends itself: a read left to the driver keeps its own
    // transaction open, and the connection could not detach.
    ContaDono() {
        db.open(FuncDB::ConexaoDono());
        db.beginTransaction();
    }
    // The attachments of users other than this one and than the program's connection.
    QSqlQuery outros(const QString& colunas, const QString& fim = {}) {
        const qint64 propria =
            DM != nullptr && DM->ZConnection1.isOpen()
                ? DM->ZConnection1.scalar(QStringLiteral("select current_connection from rdb$database"))
                      .toLongLong()
                : -1;
        return db.exec(
            QStringLiteral("select ") + colunas +
                QStringLiteral(" from mon$attachments where mon$system_flag = 0 and "
                               "mon$attachment_id <> current_connection and mon$attachment_id <> ?") +
                fim,
            {propria});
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

// The job of the backup window, shown modally; the server's message when it failed.
std::optional<QString> restauraPelaJanela(const QString& arquivo, const QString& banco, bool fecha) {
    auto& janela = WindowRegistry::instance().get<TFrmBackupRestaura>(QStringLiteral("FrmBackupRestaura"));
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

// Puts the proven copy in the database's place, the database shut down meanwhile. The engine of this
// program moves the file; a server restores the proven backup over its database, whose files this
// program cannot reach.
void substitui(const QString& arquivo, const QString& copia) {
    const ConnectionSettings dono = FuncDB::ConexaoDono();
    FbService(dono).shutdown(DM1::PathBanco);
    if (DM1::Servidor.trimmed().isEmpty()) {
        std::error_code falha;
        std::filesystem::rename(copia.toStdString(), DM1::PathBanco.toStdString(), falha);
        if (!falha)
            return;
        const QString motivo = QString::fromStdString(falha.message());
        FbService(dono).online(DM1::PathBanco);
        throw AppError(motivo);
    }
    if (const auto erro = restauraPelaJanela(arquivo, DM1::PathBanco, true))
        throw AppError(*erro);
}

void informa(bool mostra, bool sucesso) {
    if (mostra)
        UiService::instance().informacao(sucesso ? QStringLiteral("Backup restaurado com sucesso.")
                                                 : QStringLiteral("Houve um erro ao restaurar o backup."));
}

} // namespace

int UsuariosConectados() {
    ContaDono conta;
    QSqlQuery total = conta.outros(QStringLiteral("count(*)"));
    return (total.next() ? total.value(0).toInt() : 0) + 1;
}

QStringList ListaUsuarios() {
    ContaDono conta;
    QSqlQuery linhas = conta.outros(QStringLiteral("mon$remote_address, mon$remote_process"),
                                    QStringLiteral(" group by mon$remote_address, mon$remote_process"));
    QStringList usuarios;
    while (linhas.next())
        usuarios << QFileInfo(linhas.value(1).toString()).fileName() + QStringLiteral(" em ") +
                        linhas.value(0).toString();
    return usuarios;
}

bool RestauraBanco(const QString& arquivo, bool mostra) {
    if (mostra && UiService::instance().confirmacao(
                      QStringLiteral("ATENÇÃO: a restauração de um arquivo de backup irá suprimir todas as "
                                     "informações gravadas após a geração do backup selecionado!\r\n\r\n"
                                     "Confirma a restauração do backup?"),
                      UiService::Resposta::Nao) != UiService::Resposta::Sim)
        return false;
    if (!acessoExclusivo(QStringLiteral("Não é possível restaurar o backup")))
        return false;
    const QString copia = copiaRestaurada();
    if (const auto erro = restauraPelaJanela(arquivo, copia, !mostra)) {
        // The database is as it was; what the failed restore left beside it goes.
        registra(*erro);
        if (Backup::NoServidor(DM1::Servidor))
            QFile::remove(copia);
        informa(mostra, false);
        return false;
    }
    DM->ZConnection1.close();
    bool sucesso = true;
    try {
        substitui(arquivo, copia);
    } catch (const AppError& erro) {
        sucesso = false;
        registra(erro.message());
        UiService::instance().informacao(
            QStringLiteral("Não foi possível substituir o banco de dados pelo backup restaurado: ") +
            erro.message() + QStringLiteral("\r\n\r\nUma cópia completa do backup restaurado está em \"") +
            copia + QStringLiteral("\" no servidor."));
    }
    FuncDB::ConectaBanco();
    informa(mostra, sucesso);
    return sucesso;
}

bool ManutencaoBanco() {
    if (!DM->ZConnection1.isOpen() && !FuncDB::ConectaBanco())
        return false;
    if (!acessoExclusivo(QStringLiteral("Não é possível executar a manutenção da base de dados")))
        return false;
    const QString temporario = Backup::CaminhoNoServidor(DM1::PathBanco, QStringLiteral("temp.fbk"));
    try {
        Backup::GeraBackupBanco(temporario, false);
    } catch (const AppError& erro) {
        registra(erro.message());
        UiService::instance().mensagem(
            QStringLiteral("Informação"),
            QStringLiteral(
                "Houve uma falha ao tentar executar a manutenção da base de dados! Não foi possível "
                "criar o arquivo temporário \"") +
                temporario + QStringLiteral("\" no servidor! Processo interrompido!"),
            UiService::Icone::Nenhum);
        return false;
    }
    return RestauraBanco(temporario, false);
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
