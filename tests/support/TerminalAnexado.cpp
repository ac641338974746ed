/*
 * Runs a second copy of the test executable as a separate client that holds database attachments
 * open. The parent starts the child with "--anexado" and the connection fields, then waits up to
 * 60 s for the child's first stdout line. The child's executa opens the attachments and reports
 * "+", or "!" with the error. It stays attached until its standard input closes, which sai()
 * causes.
 */
#include "tests/support/TerminalAnexado.h"

#include "core/base/AppError.h"
#include "core/base/Seguranca.h"
#include "core/data/Database.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

const QString argumento = QStringLiteral("--anexado");
constexpr int prazo = 60000;

// The terminal's one line: "+" once attached, "!" and the database's message otherwise.
void escreve(const QString& linha) {
    std::fputs(linha.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

} // namespace

TerminalAnexado::TerminalAnexado(const ConnectionSettings& banco, int anexos) {
    processo_.setProcessChannelMode(QProcess::SeparateChannels);
    processo_.start(
        QCoreApplication::applicationFilePath(),
        {argumento, banco.server, QString::number(banco.port), banco.path, QString::number(anexos)});
    const QDeadlineTimer limite(prazo);
    // Stops at a full line, at the child's exit, or at the deadline; when no line came, saida_ is
    // empty and anexado_ stays false.
    while (!processo_.canReadLine() && processo_.state() != QProcess::NotRunning && !limite.hasExpired())
        processo_.waitForReadyRead(100);
    saida_ = QString::fromUtf8(processo_.readLine()).trimmed();
    anexado_ = saida_ == QLatin1String("+");
}

TerminalAnexado::~TerminalAnexado() {
    // Kills the child only when closing its input did not make it exit within the time limit.
    if (!sai()) {
        processo_.kill();
        processo_.waitForFinished();
    }
}

bool TerminalAnexado::sai() {
    if (processo_.state() == QProcess::NotRunning)
        return true;
    processo_.closeWriteChannel();
    // Closing stdin ends the child's getline loop, so executa returns and the child exits.
    return processo_.waitForFinished(prazo);
}

bool TerminalAnexado::executa(const QStringList& argumentos, int& codigo) {
    const qsizetype inicio = argumentos.indexOf(argumento);
    // Needs the flag and four values after it: server, port, path and attachment count.
    if (inicio < 0 || argumentos.size() < inicio + 5)
        return false;
    TestDatabase::useSecrets();
    ConnectionSettings banco;
    banco.server = argumentos.at(inicio + 1);
    banco.port = argumentos.at(inicio + 2).toInt();
    banco.path = argumentos.at(inicio + 3);
    banco.user = Seguranca::usuarioPadrao();
    banco.password = Seguranca::senhaPadrao();
    std::vector<std::unique_ptr<Database>> anexos;
    try {
        // Attachments open one by one, named from anexado<count> down to anexado1. The first
        // failure reports its message, gives exit code 1 and writes no "+" line.
        for (int i = argumentos.at(inicio + 4).toInt(); i > 0; --i) {
            anexos.push_back(std::make_unique<Database>(QStringLiteral("anexado%1").arg(i)));
            anexos.back()->open(banco);
        }
    } catch (const AppError& erro) {
        escreve(QLatin1Char('!') + erro.message());
        codigo = 1;
        return true;
    }
    escreve(QStringLiteral("+"));
    // Attached until the test lets go (or ends): its standard input closes.
    std::string linha;
    while (std::getline(std::cin, linha)) {
    }
    codigo = 0;
    return true;
}
