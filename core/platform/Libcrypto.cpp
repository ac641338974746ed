/*
 * Defines libcrypto(), filling a Libcrypto from the configured cryptography soname.
 */
#include "core/platform/Libcrypto.h"

BIBLIOTECA_SOB_DEMANDA(Libcrypto, libcrypto, LIBCRYPTO_FUNCOES, VORN_SONAME_LIBCRYPTO)
