#pragma once

// What the report builder lends the rest of the program: the list windows' "Relatórios" menus filled
// from the report tables, the fixed reports found by title (a picture's print) and the preview window.
// Registered once, when the program starts, whatever windows are made later or never.
namespace ServicosRelatorios {

void registra();

} // namespace ServicosRelatorios
