#include "core/app/ManutencaoPendente.h"

#include "core/base/DM1.h"
#include "core/base/IniFile.h"
#include "core/base/Seguranca.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>

namespace {

const QString secao = QStringLiteral("Manutencao");

// Tells one boot of the computer from the next: a process number of an earlier boot names nobody.
QString boot() {
    QFile arquivo(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return arquivo.open(QIODevice::ReadOnly) ? QString::fromLatin1(arquivo.readAll().trimmed()) : QString();
}

} // namespace

ManutencaoPendente ManutencaoPendente::doProcesso(const QString& backup, const QString& copia) {
    ManutencaoPendente marca;
    marca.servidor = DM1::Servidor.trimmed();
    marca.porta = DM1::Porta;
    marca.banco = DM1::PathBanco;
    marca.backup = backup;
    marca.copia = copia;
    marca.processo = QCoreApplication::applicationPid();
    marca.inicioComputador = boot();
    return marca;
}

QString ManutencaoPendente::arquivo(const QString& pastaPrograma) {
    return QFileInfo(Seguranca::arquivoSegredos(pastaPrograma))
        .dir()
        .filePath(QStringLiteral("manutencao_pendente.ini"));
}

std::optional<ManutencaoPendente> ManutencaoPendente::le(const QString& pastaPrograma) {
    const QString nome = arquivo(pastaPrograma);
    if (!QFileInfo(nome).isFile())
        return std::nullopt;
    const IniFile ini(nome);
    ManutencaoPendente marca;
    marca.etapa =
        ini.readInteger(secao, QStringLiteral("Etapa"), 0) == 1 ? Etapa::Substituindo : Etapa::Desligado;
    marca.servidor = ini.readString(secao, QStringLiteral("Servidor"));
    marca.porta = ini.readInteger(secao, QStringLiteral("Porta"), 0);
    marca.banco = ini.readString(secao, QStringLiteral("Banco"));
    marca.backup = ini.readString(secao, QStringLiteral("Backup"));
    marca.copia = ini.readString(secao, QStringLiteral("Copia"));
    marca.processo = ini.readString(secao, QStringLiteral("Processo")).toLongLong();
    marca.inicioComputador = ini.readString(secao, QStringLiteral("Boot"));
    return marca;
}

void ManutencaoPendente::grava(const QString& pastaPrograma) const {
    IniFile ini(arquivo(pastaPrograma));
    ini.setOwnerOnly(true);
    ini.writeInteger(secao, QStringLiteral("Etapa"), etapa == Etapa::Substituindo ? 1 : 0);
    ini.writeString(secao, QStringLiteral("Servidor"), servidor);
    ini.writeInteger(secao, QStringLiteral("Porta"), porta);
    ini.writeString(secao, QStringLiteral("Banco"), banco);
    ini.writeString(secao, QStringLiteral("Backup"), backup);
    ini.writeString(secao, QStringLiteral("Copia"), copia);
    ini.writeString(secao, QStringLiteral("Processo"), QString::number(processo));
    ini.writeString(secao, QStringLiteral("Boot"), inicioComputador);
    ini.save();
}

void ManutencaoPendente::apaga(const QString& pastaPrograma) {
    QFile::remove(arquivo(pastaPrograma));
}

bool ManutencaoPendente::doBancoDaSessao() const {
    const QString servidorSessao = DM1::Servidor.trimmed();
    return banco == DM1::PathBanco && servidor.compare(servidorSessao, Qt::CaseInsensitive) == 0 &&
           (servidor.isEmpty() || porta == DM1::Porta);
}

bool ManutencaoPendente::processoVivo() const {
    if (processo <= 0 || inicioComputador != boot())
        return false;
    // Signal 0 only asks whether the process exists; one of another user exists too (EPERM).
    return ::kill(static_cast<pid_t>(processo), 0) == 0 || errno == EPERM;
}
