#pragma once

#include "reports/engine/PreparedReport.h"

#include <vector>

// The texts of a page as lines, for the files that hold text alone (plain text, rich text, spreadsheet):
// each text as it is, and each block of rich text (the page header among them) as the lines it shows in
// its box, at their places: laid out at the box's width, the part from its offset down.
namespace LinhasTexto {

// With `comTrechos`, each line of rich text also holds its runs in their fonts and colours.
std::vector<TextItem> daPagina(const PreparedPage& pagina, bool comTrechos = false);

// Texts that print on one line of the page, left to right.
struct Linha {
    double topo = 0;
    double fundo = 0; // the lowest foot of its texts' boxes
    std::vector<TextItem> textos;
};

// Texts grouped into lines from the top of the page down: a text whose top is less than half a line below
// a line's first text is on that line, so that the texts of one band's row stay together. Blank texts are
// left out.
std::vector<Linha> linhas(std::vector<TextItem> textos);

} // namespace LinhasTexto
