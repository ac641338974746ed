#pragma once

#include "core/data/ConnectionSettings.h"

#include <QProcess>
#include <QStringList>

// Another terminal starting the program while a job on the database was left behind: a process of its own
// (the test program run again with "--terminal"), with its own attachments and program folder, that runs the
// start's recovery. Its questions wait for the test's answer; the texts it shows come back to the test.
class TerminalRecuperacao {
public:
    // Starts the terminal on the session's database (server, port, file), in the program folder pasta.
    TerminalRecuperacao(const ConnectionSettings& banco, const QString& pasta);
    ~TerminalRecuperacao();
    TerminalRecuperacao(const TerminalRecuperacao&) = delete;
    TerminalRecuperacao& operator=(const TerminalRecuperacao&) = delete;

    // Waits until the terminal asks its question (false when it ended or did not ask in time).
    bool esperaPergunta();
    // Answers the open question with Sim or Nao.
    void responde(bool sim);
    // Waits for the terminal's end: false when it did not end in time or crashed.
    bool termina();
    // The texts shown, in order, and the start's result.
    QStringList textos() const;
    bool recuperou() const;

    // The terminal's side, run in the child process: true when the arguments asked for it (its exit code
    // is then in codigo).
    static bool executa(const QStringList& argumentos, int& codigo);

private:
    void le();

    QProcess processo_;
    QStringList linhas_;
    QByteArray parcial_;
};
