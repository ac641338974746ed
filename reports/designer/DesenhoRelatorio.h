#pragma once

class ObjetoDesenho;
class ReportNode;
class QObject;
class QWidget;

// The design surface of a report model: the page at the paper's size (96 pixels an inch), a widget per
// object inside its container (inside a lot of them in a container of very many). Bands and containers stack
// down the printable width in their order, a group or sub-detail around what it holds; controls stand at
// their place and size, or fit their text.
namespace DesenhoRelatorio {

ObjetoDesenho* monta(const ReportNode& relatorio, QWidget* pai);
// The object a press on this widget lands on: the widget itself, or the container of a lot of objects.
ObjetoDesenho* objetoDe(QObject* widget);
// Where the marks around a control stand (its handles, the frame it is dragged in): its container, past a
// lot that holds it, so that no lot above hides them. A lot covers its container at its top left corner:
// the places are the same in both.
QWidget* marcasDe(const QWidget* controle);

} // namespace DesenhoRelatorio
