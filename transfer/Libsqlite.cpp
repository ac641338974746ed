/*
 * Defines libsqlite(), which loads the listed SQLite functions on first use.
 */
#include "transfer/Libsqlite.h"

BIBLIOTECA_SOB_DEMANDA(Libsqlite, libsqlite, LIBSQLITE_FUNCOES, VORN_SONAME_LIBSQLITE)
