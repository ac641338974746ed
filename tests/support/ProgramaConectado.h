#pragma once

#include "core/data/ConnectionSettings.h"
#include "tests/support/TestDatabase.h"

#include <memory>

class TDM;

// A program's session on a fresh database of its own, for the work on the whole database: the module's
// folder, a settings row (so that connecting asks nothing), a table "pessoas" holding one row, and the data
// module, connected when the test says how: through the engine in this process or over TCP.
class ProgramaConectado {
public:
    ProgramaConectado();
    ~ProgramaConectado();
    ProgramaConectado(const ProgramaConectado&) = delete;
    ProgramaConectado& operator=(const ProgramaConectado&) = delete;

    // The session's connection values, then the data module connected as the program connects.
    void conecta(const ConnectionSettings& conexao);
    TestDatabase& base() { return base_; }

private:
    TestDatabase base_;
    std::unique_ptr<TDM> dm_;
};
