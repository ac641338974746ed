/*
 * Runs a Firebird server of the test's own through scripts/fbserver. The script gets the port, a
 * root folder inside the object's temporary directory and the secrets file, and prints the
 * server's pid on standard output. The port is chosen once at construction, so settings made from
 * port() still hold after stop() and start(). Both stop and kill set pid_ to zero, so a later stop
 * or the destructor does nothing.
 */
#include "tests/support/TestServer.h"

#include "tests/support/TestDatabase.h"

#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <csignal>
#include <stdexcept>
#include <sys/wait.h>

namespace {

int freePort() {
    QTcpServer probe;
    // Listening on port 0 lets the system pick a free loopback port. The probe closes it when it
    // goes out of scope.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no free loopback port");
    return probe.serverPort();
}

bool running(qint64 pid) {
    // Signal 0 only tests whether the process exists. The pid > 0 guard matters because kill with
    // 0 or a negative pid addresses a process group.
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

// Sends the signal and waits up to five seconds for the process to end.
void signalAndWait(qint64 pid, int signal) {
    ::kill(static_cast<pid_t>(pid), signal);
    // 200 rounds of 25 ms make the five seconds. waitpid reaps the process if it is a child of
    // this one, because a zombie still answers kill(pid, 0).
    for (int i = 0; i < 200 && running(pid); ++i) {
        ::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG);
        QThread::msleep(25);
    }
}

} // namespace

TestServer::TestServer() {
    port_ = freePort();
    start();
}

TestServer::~TestServer() {
    stop();
}

void TestServer::start() {
    QProcess script;
    script.start(
        qEnvironmentVariable("VORN_SOURCE_DIR") + QStringLiteral("/scripts/fbserver"),
        {QString::number(port_), dir_.filePath(QStringLiteral("root")), TestDatabase::secretsFile()});
    if (!script.waitForFinished(60000) || script.exitCode() != 0)
        throw std::runtime_error("the test server did not start: " +
                                 script.readAllStandardError().toStdString());
    // Output that is not a number gives 0, which running() then treats as no server.
    pid_ = script.readAllStandardOutput().trimmed().toLongLong();
}

void TestServer::kill() {
    if (running(pid_))
        signalAndWait(pid_, SIGKILL);
    pid_ = 0;
}

void TestServer::stop() {
    if (!running(pid_))
        return;
    signalAndWait(pid_, SIGTERM);
    // SIGKILL is used only when SIGTERM did not end the server within five seconds.
    if (running(pid_))
        ::kill(static_cast<pid_t>(pid_), SIGKILL);
    pid_ = 0;
}
