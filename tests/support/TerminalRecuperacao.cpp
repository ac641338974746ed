/*
 * Runs Manutencao::RecuperaInterrompida in a child copy of the test program and lets the test
 * drive it over pipes. In the child, UiDoTerminal turns each box into a stdout line: "!" for
 * OK-only boxes, or "?" for a question that waits for "S" or "N" on stdin. The result is reported
 * as "=1" or "=0". The parent splits stdout into linhas_, waits for a question, answers it, and
 * finally waits for the exit.
 */
#include "tests/support/TerminalRecuperacao.h"

#include "core/app/Manutencao.h"
#include "core/base/DM1.h"
#include "core/base/Seguranca.h"
#include "core/ui/UiService.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

const QString argumento = QStringLiteral("--terminal");
constexpr int prazo = 120000;

// The terminal's boxes travel as lines: "?" and the question, whose answer comes back on the standard
// input ("S" or "N"); "!" and any other box's text.
class UiDoTerminal : public UiService {
public:
    Resposta mostra(const Mensagem& mensagem) override {
        QString texto = mensagem.texto;
        // CRLF pairs become spaces so a multi-line message fits on one protocol line.
        texto.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        if (mensagem.botoes == Botoes::Ok) {
            escreve(QLatin1Char('!') + texto);
            return Resposta::Ok;
        }
        escreve(QLatin1Char('?') + texto);
        std::string resposta;
        std::getline(std::cin, resposta);
        // Anything but exactly "S", including end of input, counts as No.
        return resposta == "S" ? Resposta::Sim : Resposta::Nao;
    }
    // Every other request answers as cancelled, and a modal window as result 0.
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> inputSenha(const QString&, const QString&) override { return {}; }
    std::optional<QString> abrirArquivo(const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QString> salvarArquivo(const QString&, const QString&, const QString&,
                                         const QString&) override {
        return {};
    }
    std::optional<QString> selecionarPasta(const QString&, const QString&) override { return {}; }
    int executaModal(QDialog&) override { return 0; }

    static void escreve(const QString& linha) {
        std::fputs(linha.toUtf8().append('\n').constData(), stdout);
        std::fflush(stdout);
    }
};

} // namespace

TerminalRecuperacao::TerminalRecuperacao(const ConnectionSettings& banco, const QString& pasta) {
    processo_.setProcessChannelMode(QProcess::SeparateChannels);
    processo_.setReadChannel(QProcess::StandardOutput);
    processo_.start(QCoreApplication::applicationFilePath(),
                    {argumento, banco.server, QString::number(banco.port), banco.path, pasta});
    // Only waits for the start; output is read later by le() when the test asks.
    processo_.waitForStarted();
}

TerminalRecuperacao::~TerminalRecuperacao() {
    if (processo_.state() != QProcess::NotRunning) {
        processo_.kill();
        processo_.waitForFinished();
    }
}

void TerminalRecuperacao::le() {
    parcial_ += processo_.readAllStandardOutput();
    // Only complete lines move to linhas_, while a trailing fragment stays in parcial_ until its
    // newline arrives. For example, "ab\ncd" gives the line "ab" and keeps "cd".
    for (qsizetype fim = parcial_.indexOf('\n'); fim >= 0; fim = parcial_.indexOf('\n')) {
        linhas_ << QString::fromUtf8(parcial_.left(fim));
        parcial_.remove(0, fim + 1);
    }
}

bool TerminalRecuperacao::esperaPergunta() {
    const QDeadlineTimer limite(prazo);
    for (;;) {
        le();
        // Scans every line read so far, so once a question has been seen, later calls return true
        // at once.
        for (const QString& linha : std::as_const(linhas_))
            if (linha.startsWith(QLatin1Char('?')))
                return true;
        if (processo_.state() == QProcess::NotRunning || limite.hasExpired())
            return false;
        processo_.waitForReadyRead(100);
    }
}

void TerminalRecuperacao::responde(bool sim) {
    // Writes the answer line that the child's getline is waiting for.
    processo_.write(sim ? "S\n" : "N\n");
    processo_.waitForBytesWritten();
}

bool TerminalRecuperacao::termina() {
    // Reads once more after the exit so the last lines, such as the "=1" result, reach linhas_.
    const bool terminou = processo_.waitForFinished(prazo) && processo_.exitStatus() == QProcess::NormalExit;
    le();
    return terminou;
}

QStringList TerminalRecuperacao::textos() const {
    QStringList textos;
    for (const QString& linha : linhas_)
        if (linha.startsWith(QLatin1Char('!')) || linha.startsWith(QLatin1Char('?')))
            textos << linha.mid(1);
    return textos;
}

// True only when the child printed the exact line "=1".
bool TerminalRecuperacao::recuperou() const {
    return linhas_.contains(QStringLiteral("=1"));
}

bool TerminalRecuperacao::executa(const QStringList& argumentos, int& codigo) {
    const qsizetype inicio = argumentos.indexOf(argumento);
    // Needs the flag and four values after it: server, port, path and folder.
    if (inicio < 0 || argumentos.size() < inicio + 5)
        return false;
    TestDatabase::useSecrets();
    DM1::Modulo = QStringLiteral("MIREL");
    DM1::Servidor = argumentos.at(inicio + 1);
    DM1::Porta = argumentos.at(inicio + 2).toInt();
    DM1::PathBanco = argumentos.at(inicio + 3);
    DM1::Caminho = argumentos.at(inicio + 4);
    DM1::UsuarioBanco = Seguranca::usuarioPadrao();
    DM1::SenhaBanco = Seguranca::senhaPadrao();
    // The terminal name includes the child's pid, so each child run gets its own.
    DM1::Terminal = QStringLiteral("terminal %1").arg(QCoreApplication::applicationPid());
    UiService::setInstance(std::make_unique<UiDoTerminal>());
    const bool recuperou = Manutencao::RecuperaInterrompida();
    UiDoTerminal::escreve(recuperou ? QStringLiteral("=1") : QStringLiteral("=0"));
    // The UI service is reset before returning. The exit code is 0 whatever the recovery answered,
    // since that answer travels only on stdout.
    UiService::setInstance(nullptr);
    codigo = 0;
    return true;
}
