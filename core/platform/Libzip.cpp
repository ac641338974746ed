/*
 * Defines libzip(), filling a Libzip from the configured libzip soname.
 */
#include "core/platform/Libzip.h"

BIBLIOTECA_SOB_DEMANDA(Libzip, libzip, LIBZIP_FUNCOES, VORN_SONAME_LIBZIP)
