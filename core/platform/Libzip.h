/*
 * Lists the libzip functions that the packages call through a table filled the first time it is
 * needed. zip.h is included so that each entry's decltype(&::name) takes the declared type. The
 * list expands into Libzip's members here and into its loader in Libzip.cpp.
 */
#pragma once

#include "core/platform/BibliotecaSobDemanda.h"

#include <zip.h>

// The functions of libzip that the packages use, loaded the first time a package is read or written.
#define LIBZIP_FUNCOES(F)                                                                                    \
    F(zip_close)                                                                                             \
    F(zip_discard)                                                                                           \
    F(zip_error_code_zip)                                                                                    \
    F(zip_error_fini)                                                                                        \
    F(zip_error_init_with_code)                                                                              \
    F(zip_error_strerror)                                                                                    \
    F(zip_fclose)                                                                                            \
    F(zip_file_add)                                                                                          \
    F(zip_file_get_error)                                                                                    \
    F(zip_file_set_encryption)                                                                               \
    F(zip_fopen_index)                                                                                       \
    F(zip_fopen_index_encrypted)                                                                             \
    F(zip_fread)                                                                                             \
    F(zip_get_error)                                                                                         \
    F(zip_get_num_entries)                                                                                   \
    F(zip_open)                                                                                              \
    F(zip_set_file_compression)                                                                              \
    F(zip_source_file)                                                                                       \
    F(zip_source_free)                                                                                       \
    F(zip_stat_index)                                                                                        \
    F(zip_stat_init)

// One pointer per listed function, of that function's own type, called as in
// libzip().zip_open(path, flags, &erro). All are resolved together at the first call of libzip().
// A soname without any one of them makes that call throw, even for packages that use only the
// others.
struct Libzip {
    LIBZIP_FUNCOES(BIBLIOTECA_SOB_DEMANDA_MEMBRO)
};

// The library's functions; AppError, in the system's words, when it cannot be loaded.
const Libzip& libzip();
