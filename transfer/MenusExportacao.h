#pragma once

#include <QtGlobal>

class TForm1;

// The main window's export menus, filled from the database: under Exportar1 the running program's exports,
// under Exportar2 its export groups, each ordered by description. Choosing one asks for a folder and
// writes into it. The items have no names of their own: an export is checked as Exportar1.
namespace MenusExportacao {

// Rebuilds both menus; the export windows call it after changing definitions or groups.
void CarregaMenusExportacao(TForm1& form);

// Fills both menus and rebuilds them each time "Exportações" opens, so that they list what the database
// holds then: definitions made or read since start-up, here or on another terminal. Every program's main
// window calls it once.
void Liga(TForm1& form);

// The handlers of one item: the export or group of that id.
void MExportar(qint64 id);
void MExportarGrupo(qint64 id);

} // namespace MenusExportacao
