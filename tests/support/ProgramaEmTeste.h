#pragma once

#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <memory>

class Database;
class TDM;
class WindowRegistry;
struct Programa;

// A program as its start-up leaves it, on a fresh database of its own: the session's folder and module,
// the data module of the program connected, a scripted UI service, and every window of the program registered
// and created. The windows go with the object.
class ProgramaEmTeste {
public:
    explicit ProgramaEmTeste(const Programa& programa);
    // The same program attached through the test's server at that port with the session key, as a
    // terminal of another computer.
    ProgramaEmTeste(const Programa& programa, int porta);
    ~ProgramaEmTeste();
    ProgramaEmTeste(const ProgramaEmTeste&) = delete;
    ProgramaEmTeste& operator=(const ProgramaEmTeste&) = delete;

    Database& db();
    TDM& dm() { return *dm_; }
    WindowRegistry& janelas();

private:
    void prepara(const Programa& programa, const ConnectionSettings& conexao);

    QTemporaryDir folder_;
    TestDatabase base_;
    std::unique_ptr<TDM> dm_;
};
