#pragma once

#include <xlsxwriter.h>

// The functions of libxlsxwriter that the spreadsheet export uses, loaded the first time a report is
// exported to a spreadsheet.
#define LIBXLSXWRITER_FUNCOES(F)                                                                             \
    F(workbook_add_worksheet)                                                                                \
    F(workbook_close)                                                                                        \
    F(workbook_new_opt)                                                                                      \
    F(worksheet_write_number)                                                                                \
    F(worksheet_write_string)

struct Libxlsxwriter {
#define LIBXLSXWRITER_DECLARA(nome) decltype(&::nome) nome;
    LIBXLSXWRITER_FUNCOES(LIBXLSXWRITER_DECLARA)
#undef LIBXLSXWRITER_DECLARA
};

// The library's functions; AppError, in the system's words, when it cannot be loaded.
const Libxlsxwriter& libxlsxwriter();
