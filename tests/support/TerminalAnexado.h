#pragma once

#include "core/data/ConnectionSettings.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// Another terminal attached to the database and idle, as a user on another computer or in another program on
// this one: a process of its own (the test program run again with "--anexado"). Every attachment of the
// test's own process is the program under test; this one is another user.
class TerminalAnexado {
public:
    // Starts the terminal with anexos attachments to the database of banco (server, port, file) as the
    // programs' user and waits until they are open: anexado() tells whether they are.
    explicit TerminalAnexado(const ConnectionSettings& banco, int anexos = 1);
    ~TerminalAnexado();
    TerminalAnexado(const TerminalAnexado&) = delete;
    TerminalAnexado& operator=(const TerminalAnexado&) = delete;

    bool anexado() const { return anexado_; }
    // What the terminal said: the database's message when it could not attach.
    QString saida() const { return saida_; }
    // Its process id, for a test that freezes it.
    qint64 processo() const { return processo_.processId(); }
    // Detaches and ends: its attachments are gone once this returns true.
    bool sai();

    // The terminal's side, run in the child process: true when the arguments asked for it (its exit code is
    // then in codigo).
    static bool executa(const QStringList& argumentos, int& codigo);

private:
    QProcess processo_;
    QString saida_;
    bool anexado_ = false;
};
