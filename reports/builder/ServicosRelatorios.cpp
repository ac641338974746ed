/*
 * Installs the report builder's hooks: list windows fill their report menus and run fixed reports
 * by title through it, and built reports go to the preview window; the menu hook ignores its
 * second argument.
 */
#include "reports/builder/ServicosRelatorios.h"

#include "core/windows/ListWindow.h"
#include "reports/builder/FrmRelatorios.h"
#include "reports/builder/FuncRelatorios.h"
#include "reports/preview/ReportPreview.h"

#include <QMenu>

namespace ServicosRelatorios {

void registra() {
    ListWindow::loadReportsMenu = [](QMenu& menu, const QString&) {
        FuncRelatorios::CarregaMenuRelatorios(menu);
    };
    ListWindow::runReport = [](const QString& titulo) { return TFrmRelatorios::geraRelatorioFixo(titulo); };
    FuncRelatorios::defineVisualizador(&ReportPreview::mostraRelatorio);
}

} // namespace ServicosRelatorios
