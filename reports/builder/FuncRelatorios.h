#pragma once

#include "reports/builder/RelatorioPreparado.h"

#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class ReportNode;

// Reports kept in the database: the builder that turns the rows of the report tables into a report of
// our engine (with the organisation's header and the page footer, its data read through the report's SQL)
// and the "Relatórios" menus filled from the same tables.
namespace FuncRelatorios {

// True while the report designer is open.
inline bool EditandoRelatorio = false;

// The component name of the designer's own report: building it stops after the objects.
inline const QString NomeDesenho = QStringLiteral("RLReport1");

// Shows built reports (the preview window); until one is installed, preview mode shows nothing.
using Visualizador = std::function<void(const RelatorioPreparado&)>;
void defineVisualizador(Visualizador visualizador);

// The text with every character other than 0-9, A-Z and a-z removed.
QString NomeValido(const QString& texto);

// Builds the report of that id, named NomeValido(nome). With preview it is shown and nothing is returned;
// otherwise its pages are prepared and returned. Nothing either when the user has no access, when the
// settings header lacks the institution's name or CNPJ mark, or when a saved report is shown in its place.
// The designer's name builds the model only, running no SQL.
std::unique_ptr<RelatorioPreparado> GeraRelatorio(const QString& nome, qint64 idRelatorio, bool preview);

// A report reset as the builder starts one: A4 landscape, margins 10, no borders, nothing inside.
void LimpaRelatorio(std::unique_ptr<ReportNode>& relatorio);

// Renumbers the objects of a report so that containers come before what they hold and the other objects
// follow in their order. A container whose parent is not a container of the report (missing, the report
// itself, or in a cycle) goes after the placed ones, in its order.
void OrdenaObjetosRelatorio(qint64 idRelatorio);

// Rebuilds the reports of the menu (named after its object name) for the running program, grouped by
// submenu and ordered by title; the menu shows only when it holds reports.
void CarregaMenuRelatorios(QMenu& menu);
QAction* AdicionaMenuRelatorio(QMenu& pai, const QString& titulo, qint64 idRelatorio);
// A report menu item chosen: the period is asked again and the report is shown.
void MenuClick(const QAction& item);

} // namespace FuncRelatorios
