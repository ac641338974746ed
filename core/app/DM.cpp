#include "core/app/DM.h"

#include "core/app/Aplicacao.h"
#include "core/app/FuncDB.h"
#include "core/app/Manutencao.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/base/IniFile.h"
#include "core/base/Seguranca.h"
#include "core/ui/UiService.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QLocale>
#include <QTextStream>
#include <QWidget>

#include <cxxabi.h>
#include <typeinfo>

TDM* DM = nullptr;

namespace {

const QString config = QStringLiteral("Config");

QString mensagemDe(const std::exception& erro) {
    if (const auto* appError = dynamic_cast<const AppError*>(&erro))
        return appError->message();
    return QString::fromUtf8(erro.what());
}

QString classeDe(const std::exception& erro) {
    if (const auto* appError = dynamic_cast<const AppError*>(&erro))
        return appError->className();
    int status = 0;
    char* nome = abi::__cxa_demangle(typeid(erro).name(), nullptr, nullptr, &status);
    const QString classe = QString::fromUtf8(status == 0 ? nome : typeid(erro).name());
    std::free(nome);
    return classe;
}

QString nomeDe(const QObject* objeto) {
    return objeto ? objeto->objectName() : QString();
}

// The typed text as a date and time: "dd/mm/yyyy" with an optional "hh:nn" or "hh:nn:ss".
QDateTime dataDoTexto(const QString& texto) {
    const QStringList partes = texto.simplified().split(QLatin1Char(' '));
    const QDate data = QDate::fromString(partes.value(0), QStringLiteral("d/M/yyyy"));
    QTime hora(0, 0);
    if (partes.size() > 1) {
        hora = QTime::fromString(partes.at(1), QStringLiteral("H:m:s"));
        if (!hora.isValid())
            hora = QTime::fromString(partes.at(1), QStringLiteral("H:m"));
    }
    return QDateTime(data, hora);
}

QString terminal() {
    QString ip;
    try {
        ip = Funcoes::IPLocal();
    } catch (const AppError&) {
        // A computer without a network still runs; its terminal name just carries no address.
    }
    return QHostInfo::localHostName() + QStringLiteral(" [") + ip + QStringLiteral("]");
}

} // namespace

TDM::TDM(Programa programa, QObject* parent)
    : QObject(parent), ZConnection1(QStringLiteral("ZConnection1")), programa_(std::move(programa)) {
    setObjectName(QStringLiteral("DM"));
    DM = this;
    Database::setPrincipal(&ZConnection1);
}

TDM::~TDM() {
    TConfiguracoes.reset();
    if (DM == this) {
        DM = nullptr;
        TAplicacao::setTratadorErros({});
    }
}

void TDM::DataModuleCreate() {
    if (!IniciaSessao()) {
        UiService::instance().erro(MensagemSemSegredos());
        TAplicacao::termina();
        return;
    }
    // A second instance leaves the work of the first alone.
    // A database left unusable by a job that died, which the user was told about, cannot be worked with.
    if (!DM1::Terminando && !Manutencao::RecuperaInterrompida()) {
        TAplicacao::termina();
        return;
    }
    // Known before connecting: the rows the connection's own steps write (a settings change, a new
    // program file) name the terminal too.
    DM1::Terminal = terminal();
    FuncDB::ConectaBanco();
    DM1::CampoPadrao =
        IniFile(DM1::arquivoIni()).readString(config, QStringLiteral("CampoPadrao"), QStringLiteral("Item"));
    if (programa_.processaPacotes && !DM1::Terminando)
        programa_.processaPacotes();
}

bool TDM::IniciaSessao() {
    // The process's formats: dd/mm/yyyy, hh:mm, "." between thousands and "," before decimals, whatever
    // the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    DM1::Modulo = programa_.modulo;
    DM1::DataInicial = QDateTime();
    TAplicacao::setTratadorErros(
        [this](QObject* sender, const std::exception& erro) { GravaErro(sender, erro); });
    ZConnection1.close();
    DM1::Caminho = programa_.pasta();
    QDir::setCurrent(DM1::Caminho);
    QStringList versao;
    Funcoes::InfoVersao(QCoreApplication::applicationFilePath(), versao);
    DM1::Versao = versao.value(2);
    DM1::FormatoDataSQL = QStringLiteral("YYYY-MM-DD");
    const auto segredos = Seguranca::leSegredos(Seguranca::arquivoSegredos(DM1::Caminho));
    Seguranca::defineSegredos(segredos.value_or(Segredos{}));
    LeConfiguracoes();
    return segredos.has_value();
}

QString TDM::MensagemSemSegredos() {
    return QStringLiteral(
               "Os segredos desta instalação (a senha do banco de dados e as chaves do sistema) não "
               "foram encontrados em \"") +
           Seguranca::arquivoSegredos(DM1::Caminho) +
           QStringLiteral("\". Sem eles o sistema não pode acessar o banco de dados e será finalizado.");
}

void TDM::LeConfiguracoes() {
    const IniFile ini(DM1::arquivoIni());
    DM1::PathBanco =
        ini.readString(config, QStringLiteral("PathBanco"), PathBancoPadrao(DM1::Caminho, DM1::Modulo));
    DM1::Servidor = ini.readString(config, QStringLiteral("Servidor"), QStringLiteral("localhost"));
    DM1::LoginPadrao = ini.readBool(config, QStringLiteral("LoginPadrao"), true);
    if (programa_.leAlteraValorSaida)
        DM1::AlteraValorSaida = ini.readBool(config, QStringLiteral("AlteraValorSaida"), false);
    DM1::ConfirmaAcao = ini.readBool(config, QStringLiteral("ConfirmaAcao"), true);
    if (programa_.leDepreciacaoAutomatica)
        DM1::DepreciacaoAutomatica = ini.readBool(config, QStringLiteral("DepreciacaoAutomatica"), true);
    DM1::ExibeErros = ini.readBool(config, QStringLiteral("ExibeErros"), programa_.exibeErros);
    DM1::BackupAutomatico = ini.readBool(config, QStringLiteral("BackupAutomatico"), true);
    DM1::PathBackupAutomatico = ini.readString(config, QStringLiteral("PathBackupAutomatico"),
                                               DM1::Caminho + QStringLiteral("BACKUP"));
    if (programa_.leGeraContaPagar)
        DM1::GeraContaPagar = ini.readBool(config, QStringLiteral("GeraContaPagar"), true);
    if (DM1::LoginPadrao) {
        DM1::UsuarioBanco = Seguranca::usuarioPadrao();
        DM1::SenhaBanco = Seguranca::senhaPadrao();
    } else {
        DM1::UsuarioBanco = ini.readString(config, QStringLiteral("User"));
        DM1::SenhaBanco = Seguranca::desembaralhaSenha(ini.readString(config, QStringLiteral("Pass")),
                                                       Seguranca::chaveIni());
    }
    DM1::Porta = ini.readInteger(config, QStringLiteral("Port"), 3056);
}

void TDM::Conecta(const ConnectionSettings& conexao) {
    ZConnection1.open(conexao);
    try {
        ZConnection1.setSessionKey(Seguranca::chaveSessao());
    } catch (const AppError&) {
        // A database that refuses this installation's key (another installation's) lets the program
        // commit nothing: it is not connected.
        ZConnection1.close();
        throw;
    }
}

QString TDM::PathBancoPadrao(const QString& caminho, const QString& modulo) {
    QString path = caminho;
    path.replace(QLatin1Char('/') + modulo + QLatin1Char('/'), QStringLiteral("/BD/"), Qt::CaseInsensitive);
    return path + QStringLiteral("VORN.FDB");
}

bool TDM::ConexaoPerdida(const QString& mensagem) {
    // The first is what the server's client says when it cannot reach the server; an attachment whose
    // server went away mid-run gets one of the others instead.
    static const QString sinais[] = {
        QStringLiteral("Unable to complete network request to host"),
        QStringLiteral("Error reading data from the connection"),
        QStringLiteral("Error writing data to the connection"),
        QStringLiteral("Connection lost to database"),
        // A terminal forced out by a shutdown of the database.
        QStringLiteral("connection shutdown"),
    };
    for (const QString& sinal : sinais)
        if (mensagem.contains(sinal, Qt::CaseInsensitive))
            return true;
    return false;
}

void TDM::GravaErro(QObject* sender, const std::exception& erro) {
    try {
        const QString mensagem = mensagemDe(erro);
        // A log that cannot be written shows nothing; the connection question still comes, or the
        // program would go on without its database.
        const bool gravado = escreveLog(sender, classeDe(erro), mensagem);
        // A lost connection is met by whatever window asks the database first: each of them only asks to
        // connect again, with no error box before it that tells the engine's text.
        if (ConexaoPerdida(mensagem) && ZConnection1.isOpen()) {
            perguntaReconexao();
            return;
        }
        // A save or a deletion that failed is told whatever ExibeErros says.
        const auto* appError = dynamic_cast<const AppError*>(&erro);
        const bool avisa = appError != nullptr && appError->avisaUsuario();
        if (avisa || (gravado && DM1::ExibeErros))
            UiService::instance().erro(
                (gravado ? QStringLiteral("Houve uma falha no sistema! Um arquivo de log foi gerado.\n\n")
                         : QString()) +
                Funcoes::ExtraiMensagem(mensagem));
    } catch (...) {
        // The error handler must not fail in its turn.
    }
}

void TDM::RegistraErro(QObject* sender, const std::exception& erro) const {
    try {
        escreveLog(sender, classeDe(erro), mensagemDe(erro));
    } catch (...) {
        // logging must not fail in its turn
    }
}

bool TDM::escreveLog(QObject* sender, const QString& classe, const QString& mensagem) const {
    QFile log(DM1::Caminho + DM1::Modulo + QStringLiteral(".log"));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    QTextStream out(&log);
    out << QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")) << '\n'
        << "Formulário: " << nomeDe(QApplication::activeWindow()) << '\n'
        << "Controle ativo: " << nomeDe(QApplication::focusWidget()) << '\n'
        << "Sender: " << (sender ? QString::fromLatin1(sender->metaObject()->className()) : QString()) << '\n'
        << "Classe do erro: " << classe << '\n'
        << "Erro:" << '\n'
        << mensagem << '\n'
        << '\n';
    out.flush();
    return out.status() == QTextStream::Ok && log.error() == QFileDevice::NoError;
}

void TDM::perguntaReconexao() {
    const QString texto = QStringLiteral(
        "ATENÇÃO: aparentemente houve uma falha na conexão com o servidor! Verifique se o servidor esta "
        "ativo "
        "ou se a rede esta funcional e clique em \"SIM\" para tentar restabelecer a conexão, ou em \"NÃO\" "
        "para finalizar a aplicação.\n\nTentar restabelecer a conexão?");
    for (;;) {
        if (UiService::instance().pergunta(QStringLiteral("Conexão perdida"), texto,
                                           UiService::Icone::Informacao,
                                           UiService::Resposta::Sim) != UiService::Resposta::Sim) {
            TAplicacao::termina();
            return;
        }
        // The new attachment gets the session key again: without it the commit trigger refuses every
        // save of a remote attachment.
        try {
            Conecta(ZConnection1.settings());
            return;
        } catch (const AppError&) {
            // Still unreachable: the question comes again.
        }
    }
}

void TDM::TRequisicaoDATASetText(RecordEditor& editor, const QString& campo, const QString& texto) {
    if (!Funcoes::ValidaData(texto)) {
        editor.setValue(campo, QVariant());
        return;
    }
    const QDateTime data = dataDoTexto(texto);
    editor.setValue(campo, data);
    AvisaDataImprovavel(data, campo);
}

void TDM::AvisaDataImprovavel(const QDateTime& data, const QString& nome) const {
    const bool improvavel =
        data < QDateTime(QDate(1900, 1, 1), QTime(0, 0)) || data > QDateTime::currentDateTime().addYears(3);
    if (programa_.avisaDataImprovavel && improvavel)
        UiService::instance().informacao(QStringLiteral("Valor improvável para o campo \"") + nome +
                                         QStringLiteral("\"!"));
}
