#include "reports/export/Libxlsxwriter.h"

#include "core/platform/BibliotecaSobDemanda.h"

BIBLIOTECA_SOB_DEMANDA(Libxlsxwriter, libxlsxwriter, LIBXLSXWRITER_FUNCOES, VORN_SONAME_LIBXLSXWRITER)
