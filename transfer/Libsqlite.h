#pragma once

#include "core/platform/BibliotecaSobDemanda.h"

#include <sqlite3.h>

// The functions of SQLite that the import's staging database uses beyond what Qt's driver offers, loaded
// the first time one is needed: the same library the driver runs on.
#define LIBSQLITE_FUNCOES(F) F(sqlite3_set_authorizer)

struct Libsqlite {
    LIBSQLITE_FUNCOES(BIBLIOTECA_SOB_DEMANDA_MEMBRO)
};

// The library's functions; AppError, in the system's words, when it cannot be loaded.
const Libsqlite& libsqlite();
