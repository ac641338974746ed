/*
 * Declares the libxlsxwriter functions the spreadsheet export calls, and an accessor for the
 * struct that holds them. The names live in one X-macro list, and each F(name) is expanded by
 * whatever macro is passed as F. Both this struct's members and the loader in Libxlsxwriter.cpp
 * are generated from that same list.
 */
#pragma once

#include "core/platform/BibliotecaSobDemanda.h"

#include <xlsxwriter.h>

// The functions of libxlsxwriter that the spreadsheet export uses, loaded the first time a report is
// exported to a spreadsheet.
#define LIBXLSXWRITER_FUNCOES(F)                                                                             \
    F(format_set_align)                                                                                      \
    F(format_set_bold)                                                                                       \
    F(format_set_font_color)                                                                                 \
    F(format_set_font_name)                                                                                  \
    F(format_set_font_size)                                                                                  \
    F(format_set_font_strikeout)                                                                             \
    F(format_set_italic)                                                                                     \
    F(format_set_num_format)                                                                                 \
    F(format_set_underline)                                                                                  \
    F(workbook_add_format)                                                                                   \
    F(workbook_add_worksheet)                                                                                \
    F(workbook_close)                                                                                        \
    F(workbook_new_opt)                                                                                      \
    F(worksheet_insert_image_buffer_opt)                                                                     \
    F(worksheet_write_number)                                                                                \
    F(worksheet_write_rich_string)                                                                           \
    F(worksheet_write_string)

// One member per name in the list, each produced by BIBLIOTECA_SOB_DEMANDA_MEMBRO; callers reach
// them only through libxlsxwriter().
struct Libxlsxwriter {
    // Calling another library function from the export means adding one F(name) line to the list,
    // which updates both this struct and the loader.
    LIBXLSXWRITER_FUNCOES(BIBLIOTECA_SOB_DEMANDA_MEMBRO)
};

// The library's functions; AppError, in the system's words, when it cannot be loaded.
const Libxlsxwriter& libxlsxwriter();
