#pragma once

class ObjetoDesenho;
class ReportNode;
class QWidget;

// The design surface of a report model: the page at the paper's size (96 pixels an inch), a widget per
// object inside its container. Bands and containers stack down the printable width in their order, a
// group or sub-detail around what it holds; controls stand at their place and size, or fit their text.
namespace DesenhoRelatorio {

ObjetoDesenho* monta(const ReportNode& relatorio, QWidget* pai);

} // namespace DesenhoRelatorio
