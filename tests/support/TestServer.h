#pragma once

#include <QTemporaryDir>

// A Firebird server of the test's own on a free loopback port, with its own security database holding
// the test installation's database user. Stopped when the object goes.
class TestServer {
public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const { return port_; }
    void stop();
    void start();
    // Kills the server at once, as a crash of its computer would end it.
    void kill();

private:
    QTemporaryDir dir_;
    int port_ = 0;
    qint64 pid_ = 0;
};
