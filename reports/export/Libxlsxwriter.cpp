/*
 * Expands the loader for the functions listed in LIBXLSXWRITER_FUNCOES.
 */
#include "reports/export/Libxlsxwriter.h"

BIBLIOTECA_SOB_DEMANDA(Libxlsxwriter, libxlsxwriter, LIBXLSXWRITER_FUNCOES, VORN_SONAME_LIBXLSXWRITER)
