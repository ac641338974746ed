#include "core/base/Funcoes.h"

#include "core/base/AppError.h"
#include "core/base/BuildInfo.h"
#include "core/base/Descarga.h"
#include "core/base/Win1252.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHostInfo>
#include <QLocale>
#include <QMenu>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSaveFile>

#include <memory>

namespace {

// The check digit over the digits with weights that rise from 2 at the right; after `top` they start
// again at 2 (9 for a CNPJ; a CPF's weights never wrap).
int checkDigit(const QString& digits, int top) {
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += digits.at(i).digitValue() * weight;
        weight = weight == top ? 2 : weight + 1;
    }
    const int digit = 11 - sum % 11;
    return digit >= 10 ? 0 : digit;
}

// The base digits followed by their two check digits.
QString withCheckDigits(QString base, int top) {
    base += QString::number(checkDigit(base, top));
    return base + QString::number(checkDigit(base, top));
}

// "dddd dddd" or "ddddd dddd": the last four digits stand apart.
QString localNumber(const QString& digits) {
    return digits.chopped(4) + QLatin1Char(' ') + digits.right(4);
}

bool isProgramFile(const QString& file) {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    return !program.isEmpty() && QFileInfo(file).canonicalFilePath() == program;
}

bool isOuterIPv4(const QHostAddress& address) {
    return address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback();
}

} // namespace

namespace Funcoes {

QString SoNumeros(const QString& texto) {
    QString digits;
    for (const QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

bool ValidaData(const QString& texto) {
    static const QRegularExpression form(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = form.match(texto.trimmed());
    if (!m.hasMatch())
        return false;
    const auto part = [&](int n) { return m.captured(n).toInt(); };
    if (!QDate(part(3), part(2), part(1)).isValid())
        return false;
    return !m.hasCaptured(4) || QTime(part(4), part(5), part(6)).isValid();
}

bool ValidaCNPJ(const QString& texto) {
    // Digits after the fourteenth do not count, for the zeros as for the check.
    const QString digits = SoNumeros(texto).left(14);
    if (digits.size() < 14 || digits == QString(14, QLatin1Char('0')))
        return false;
    return withCheckDigits(digits.left(12), 9) == digits;
}

bool ValidaCPF(const QString& texto) {
    const QString digits = SoNumeros(texto);
    if (digits.size() != 11 || digits.left(9) == QString(9, digits.front()))
        return false;
    return withCheckDigits(digits.left(9), 11) == digits;
}

QString FormataCNPJ(const QString& texto) {
    const QString d = SoNumeros(texto);
    if (d.size() < 14)
        return d;
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(d.left(2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
}

QString FormataCPF(const QString& texto) {
    const QString d = SoNumeros(texto);
    if (d.size() < 11)
        return QStringLiteral("   .   .   -  ");
    return QStringLiteral("%1.%2.%3-%4").arg(d.left(3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
}

QString FormataTelefone(const QString& texto) {
    const QString d = SoNumeros(texto);
    switch (d.size()) {
    case 8:
    case 9:
        return localNumber(d);
    case 10:
    case 11:
        return QLatin1Char('(') + d.left(2) + QStringLiteral(") ") + localNumber(d.mid(2));
    case 13:
    case 14:
        return d.left(3) + QStringLiteral(" (") + d.mid(3, 2) + QStringLiteral(") ") + localNumber(d.mid(5));
    default:
        return d;
    }
}

QString SubstituiTexto(QString texto, const QString& padrao, const QString& substituto) {
    if (padrao.isEmpty())
        return texto;
    // Searching again from the start would find the pattern inside its own replacement forever.
    bool rescan = !substituto.contains(padrao, Qt::CaseInsensitive);
    // A last guard for rewritings that feed on themselves in other ways.
    qsizetype rescansLeft = 1'000'000;
    qsizetype at = texto.indexOf(padrao, 0, Qt::CaseInsensitive);
    while (at >= 0) {
        texto.replace(at, padrao.size(), substituto);
        if (rescan && --rescansLeft == 0)
            rescan = false;
        // Nothing before `at` matched, so a new occurrence starts at most one pattern length back.
        const qsizetype from =
            rescan ? std::max<qsizetype>(0, at - padrao.size() + 1) : at + substituto.size();
        at = texto.indexOf(padrao, from, Qt::CaseInsensitive);
    }
    return texto;
}

QString Criptografa(const QString& texto, const QString& chave) {
    // One exclusive-or per key code in turn comes to one with all of them combined.
    char combined = 0;
    for (const char k : Win1252::fromUnicode(chave))
        combined ^= k;
    QByteArray bytes = Win1252::fromUnicode(texto);
    for (char& b : bytes)
        b ^= combined;
    return Win1252::toUnicode(bytes);
}

bool InfoVersao(const QString& arquivo, QStringList& lista,
                const std::function<void(const QString&)>& aviso) {
    lista.clear();
    if (!QFileInfo::exists(arquivo)) {
        if (aviso)
            aviso(QStringLiteral("Arquivo não encontrado"));
        return false;
    }
    // Only the program file carries version data: the build's.
    if (!isProgramFile(arquivo))
        return false;
    const QFileInfo program(arquivo);
    const std::pair<QString, QString> values[] = {
        {QStringLiteral("Empresa.........................."), QString::fromUtf8(BuildInfo::companyName)},
        {QStringLiteral("Descricao........................"), QCoreApplication::applicationName()},
        {QStringLiteral("Versão "), QString::fromUtf8(BuildInfo::fileVersion)},
        {QStringLiteral("Nome Interno..................."), program.completeBaseName()},
        {QStringLiteral("Copyright.........................."), QString::fromUtf8(BuildInfo::legalCopyright)},
        {QStringLiteral("Nome Original do Arquivo."), program.fileName()},
        {QStringLiteral("Produto............................."), QString::fromUtf8(BuildInfo::productName)},
        {QStringLiteral("Versao do Produto............"), QString::fromUtf8(BuildInfo::productVersion)},
    };
    for (const auto& [label, value] : values) {
        if (!value.isEmpty())
            lista.append(label + QStringLiteral(": ") + value);
    }
    lista.append(QStringLiteral("Plataforma (OS): Linux"));
    lista.append(QStringLiteral("Tipo de Arquivo: Aplicacao"));
    return true;
}

int NumeroVersao(const QString& versao) {
    return SoNumeros(versao).toInt();
}

qint64 TamanhoArquivo(const QString& arquivo) {
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(arquivo));
    return file.size();
}

bool CopiaArquivo(const QString& origem, const QString& destino) {
    if (origem == destino)
        return false;
    // Two names of one file: writing the target would destroy the source.
    const QFileInfo target(destino);
    if (target.exists() && target.canonicalFilePath() == QFileInfo(origem).canonicalFilePath())
        return false;
    QFile in(origem);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(destino);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char block[64 * 1024];
    qint64 read = 0;
    while ((read = in.read(block, sizeof block)) > 0) {
        if (out.write(block, read) != read)
            return false;
    }
    // The time is set after the last write, which would change it; the permissions once the file is
    // in place, as they may forbid writing.
    const bool ok =
        read == 0 && out.flush() &&
        out.setFileTime(in.fileTime(QFileDevice::FileModificationTime), QFileDevice::FileModificationTime) &&
        out.commit();
    // The "user" flags tell what this process may do; setting them would grant it to the owner.
    const auto userFlags = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    return ok && QFile::setPermissions(destino, in.permissions() & ~userFlags);
}

QString IPLocal() {
    // The host name usually resolves to a loopback address, so the interfaces come first.
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            if (isOuterIPv4(entry.ip()))
                return entry.ip().toString();
        }
    }
    const QString host = QHostInfo::localHostName();
    for (const QHostAddress& address : QHostInfo::fromName(host).addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    }
    throw AppError(QStringLiteral("Não foi possível obter o endereço IP do computador \"%1\".").arg(host));
}

bool BaixaArquivo(const QString& url, const QString& arquivo, int timeoutMs) {
    return Descarga(0, timeoutMs).baixa(url, arquivo) == Descarga::Resultado::Baixado;
}

QString TamanhoLegivel(qint64 bytes) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil)
        .formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString ExtraiMensagem(const QString& mensagem) {
    const qsizetype start = mensagem.indexOf(QStringLiteral("<|"));
    QString text = start >= 0 ? mensagem.mid(start + 2) : mensagem;
    const qsizetype end = text.indexOf(QStringLiteral("|>"));
    if (end >= 0)
        text.truncate(end);
    return text;
}

void CopiaItemMenu(QAction* item, QMenu* alvo) {
    if (item->isSeparator()) {
        alvo->addSeparator();
    } else if (const QMenu* sub = item->menu()) {
        QMenu* copy = alvo->addMenu(item->text());
        for (QAction* child : sub->actions())
            CopiaItemMenu(child, copy);
    } else {
        QAction* copy = alvo->addAction(item->text());
        QObject::connect(copy, &QAction::triggered, item, &QAction::trigger);
    }
}

void CopiaMenuPopup(const QMenu* menu, QMenu* popup) {
    // clear() leaves the sub-menus of earlier copies alive as children of the popup.
    QList<QMenu*> earlier;
    for (QAction* action : popup->actions()) {
        if (QMenu* sub = action->menu(); sub && sub->parent() == popup)
            earlier.append(sub);
    }
    popup->clear();
    qDeleteAll(earlier);
    for (QAction* action : menu->actions())
        CopiaItemMenu(action, popup);
}

} // namespace Funcoes
