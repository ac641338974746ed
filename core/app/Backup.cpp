#include "core/app/Backup.h"

#include "core/app/FrmBackupRestaura.h"
#include "core/app/FuncDB.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>

#include <sys/stat.h>

namespace Backup {

namespace {

const QString prefixo = QStringLiteral("VORN_");
const QString extensao = QStringLiteral(".fbk");
constexpr int diasGuardados = 30;

// The day in a name of ours; null for any other name.
QDate diaDoBackup(const QString& nome) {
    static const QRegularExpression forma(
        QStringLiteral("^VORN_(\\d{2})_(\\d{2})_(\\d{4})(?:_(\\d{2})_(\\d{2})(?:_\\d+)?)?\\.fbk$"));
    const QRegularExpressionMatch m = forma.match(nome);
    if (!m.hasMatch())
        return {};
    const auto parte = [&](int n) { return m.captured(n).toInt(); };
    const QDate dia(parte(3), parte(2), parte(1));
    if (m.hasCaptured(4) && !QTime(parte(4), parte(5)).isValid())
        return {};
    return dia;
}

// The folder with a separator at its end; a server's folder may be written the other system's way.
QString comBarra(const QString& pasta) {
    if (pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\')))
        return pasta;
    return pasta + QLatin1Char('/');
}

} // namespace

QString NomeBackupManual(const QDate& dia) {
    return prefixo + dia.toString(QStringLiteral("dd_MM_yyyy")) + extensao;
}

QString NomeBackupAutomatico(const QDateTime& momento, qint64 numero) {
    return prefixo + momento.toString(QStringLiteral("dd_MM_yyyy_HH_mm")) + QLatin1Char('_') +
           QString::number(numero) + extensao;
}

void GeraBackup(const ConnectionSettings& conexao, const QString& arquivo,
                const FbService::LineHandler& aoLer) {
    FbService(conexao).backup(conexao.path, arquivo, aoLer);
}

namespace {

// The backup through the program's backup window, which shows the server's log; null when the program
// has none (a tool without windows), and the backup is made directly.
TFrmBackupRestaura* janelaBackup() {
    WindowRegistry& janelas = WindowRegistry::instance();
    const QString nome = QStringLiteral("FrmBackupRestaura");
    return janelas.existe(nome) ? &janelas.get<TFrmBackupRestaura>(nome) : nullptr;
}

// Raises AppError with the server's message when the backup failed.
void fazBackup(const QString& arquivo, bool informa, const FbService::LineHandler& aoLer) {
    TFrmBackupRestaura* janela = janelaBackup();
    if (janela == nullptr) {
        GeraBackup(FuncDB::ConexaoDono(), arquivo, aoLer);
        return;
    }
    janela->Operacao = TFrmBackupRestaura::Gerar;
    janela->Banco = DM1::PathBanco;
    janela->Arquivo = arquivo;
    janela->FecharAoConcluir = !informa;
    UiService::instance().executaModal(*janela);
    if (!janela->Sucesso)
        throw AppError(janela->Erro);
}

} // namespace

bool GeraBackupBanco(const QString& arquivo, bool informa, const FbService::LineHandler& aoLer) {
    if (!informa) {
        fazBackup(arquivo, informa, aoLer);
        return true;
    }
    bool sucesso = true;
    try {
        fazBackup(arquivo, informa, aoLer);
    } catch (const AppError&) {
        sucesso = false;
    }
    UiService::instance().informacao(sucesso ? QStringLiteral("Backup executado com sucesso.")
                                             : QStringLiteral("Houve um erro ao executar o backup."));
    return sucesso;
}

void GeraBackupNoCliente(const ConnectionSettings& conexao, const QString& arquivo,
                         const FbService::LineHandler& aoLer) {
    QProcess gbak;
    // The account reaches gbak through its environment, never its command line, which anyone may list.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("ISC_USER"), conexao.user);
    ambiente.insert(QStringLiteral("ISC_PASSWORD"), conexao.password);
    gbak.setProcessEnvironment(ambiente);
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    // The file holds every row of the database: it is born readable by its owner alone.
    gbak.setChildProcessModifier([] { ::umask(077); });
    const QString banco = conexao.server.trimmed().isEmpty()
                              ? conexao.path
                              : conexao.server.trimmed() + QLatin1Char('/') + QString::number(conexao.port) +
                                    QLatin1Char(':') + conexao.path;
    // As the server's own backup: no garbage collection, and without the database's triggers, whose
    // commit trigger would refuse a client over the network without the session key.
    gbak.start(QStringLiteral("gbak"),
               {QStringLiteral("-b"), QStringLiteral("-g"), QStringLiteral("-nodbtriggers"),
                QStringLiteral("-v"), banco, arquivo});
    if (!gbak.waitForStarted())
        throw AppError(QStringLiteral("O programa de backup (gbak) não pôde ser executado: ") +
                       gbak.errorString());
    QStringList ultimas;
    const auto le = [&] {
        while (gbak.canReadLine()) {
            const QString linha = QString::fromUtf8(gbak.readLine()).trimmed();
            ultimas = (ultimas << linha).mid(qMax<qsizetype>(0, ultimas.size() - 4));
            if (aoLer)
                aoLer(linha);
        }
    };
    while (!gbak.waitForFinished(100))
        le();
    le();
    if (gbak.exitStatus() != QProcess::NormalExit || gbak.exitCode() != 0) {
        QFile::remove(arquivo);
        throw AppError(ultimas.join(QLatin1Char('\n')));
    }
}

QString GeraBackupAutomatico(const QString& pasta, const QDateTime& agora, bool noServidor,
                             const FbService::LineHandler& aoLer) {
    // Without a folder the backup would land, and old files be deleted, wherever the program runs.
    if (pasta.trimmed().isEmpty())
        throw AppError(QStringLiteral("A pasta do backup automático não foi definida."));
    const QString nome = NomeBackupAutomatico(
        agora, Database::principal()
                   .scalar(QStringLiteral("select next value for GEN_BACKUP_AUTOMATICO from RDB$DATABASE"))
                   .toLongLong());
    // A folder that cannot be made shows in the backup's own failure.
    QDir().mkpath(pasta);
    const QString arquivo = comBarra(pasta) + nome;
    if (noServidor)
        GeraBackupBanco(arquivo, false, aoLer);
    else
        GeraBackupNoCliente(FuncDB::ConexaoDono(), arquivo, aoLer);
    ApagaBackupsAntigos(pasta, agora.date());
    return arquivo;
}

QStringList ApagaBackupsAntigos(const QString& pasta, const QDate& hoje) {
    QStringList apagados;
    QDir dir(pasta);
    for (const QString& nome : dir.entryList(QDir::Files)) {
        const QDate dia = diaDoBackup(nome);
        if (dia.isValid() && dia.daysTo(hoje) > diasGuardados && dir.remove(nome))
            apagados << nome;
    }
    return apagados;
}

bool NoServidor(const QString& servidor) {
    return NoServidor(servidor, QHostInfo::localHostName(), QNetworkInterface::allAddresses());
}

bool NoServidor(const QString& servidor, const QString& nomeComputador,
                const QList<QHostAddress>& enderecos) {
    const QString nome = servidor.trimmed();
    if (nome.isEmpty() || nome.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    if (!nomeComputador.isEmpty() && nome.compare(nomeComputador, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress endereco(nome);
    if (endereco.isNull())
        return false;
    if (endereco.isLoopback())
        return true;
    for (const QHostAddress& proprio : enderecos) {
        if (proprio.isEqual(endereco, QHostAddress::TolerantConversion))
            return true;
    }
    return false;
}

QString CaminhoNoServidor(const QString& pathBanco, const QString& nome) {
    const qsizetype barra =
        qMax(pathBanco.lastIndexOf(QLatin1Char('/')), pathBanco.lastIndexOf(QLatin1Char('\\')));
    return pathBanco.left(barra + 1) + nome;
}

} // namespace Backup
