#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class Database;

// Cancels what runs on an attachment once it has taken longer than a limit: a read of the monitoring
// tables waits for every attachment to answer, and one busy with a data definition can keep it waiting
// for minutes. The statement cancelled fails with the database's message; esgotado() tells that the limit
// ran out. An attachment through a server that does not stop is cut two seconds later. Lives around the
// statement.
class LimiteConsulta {
public:
    LimiteConsulta(const Database& db, std::chrono::milliseconds limite);
    ~LimiteConsulta();
    LimiteConsulta(const LimiteConsulta&) = delete;
    LimiteConsulta& operator=(const LimiteConsulta&) = delete;

    bool esgotado();

private:
    std::mutex mutex_;
    std::condition_variable fim_;
    bool terminou_ = false;
    bool esgotado_ = false;
    std::thread vigia_;
};
