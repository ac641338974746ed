#pragma once

#include <QObject>
#include <functional>

// Ending a program with SIGTERM (and SIGINT). The database client puts in handlers of its own for both
// when it first attaches, and they keep the process running; around the client's calls the handlers the
// process had are put back, so that "kill PID" ends a program or a test as it would without a database.
namespace SinalTermino {

// Runs attach (a call that may reach the database client for the first time) and puts back the
// handlers of SIGTERM and SIGINT that were in force before it.
void preserva(const std::function<void()>& attach);

// From now on SIGTERM and SIGINT call pedido on the thread of contexto, through its event loop,
// instead of ending the process at once: the program leaves through its own exit path. A second
// signal ends the process at once.
void trata(QObject* contexto, std::function<void()> pedido);

} // namespace SinalTermino
