#pragma once

#include "reports/engine/PreparedReport.h"

#include <vector>

// The texts of a page as lines, for the files that hold text alone (plain text, rich text, spreadsheet):
// each text as it is, and each block of rich text (the page header among them) as the lines it shows in
// its box, at their places: laid out at the box's width, the part from its offset down.
namespace LinhasTexto {

std::vector<TextItem> daPagina(const PreparedPage& pagina);

} // namespace LinhasTexto
