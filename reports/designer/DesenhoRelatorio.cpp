#include "reports/designer/DesenhoRelatorio.h"

#include "reports/designer/ObjetoDesenho.h"
#include "reports/engine/ReportLayout.h"

#include <algorithm>

namespace {

// Room above what a group or sub-detail holds, for its name.
constexpr int TituloContainer = 14;
constexpr int FundoContainer = 4;

bool empilha(const ReportNode& objeto) {
    return objeto.isContainer();
}

int posiciona(const ReportNode& objeto, QWidget* pai, int topo, int esquerda, int largura);

// The objects of a container: stacked ones from `topo` down, the others at their place. Returns the bottom
// of the stack.
int filhos(const ReportNode& container, QWidget* widget, int topo, int esquerda, int largura) {
    int y = topo;
    for (const auto& filho : container.children())
        y = posiciona(*filho, widget, y, esquerda, largura);
    return y;
}

QSize tamanhoControle(const ReportNode& objeto, const ObjetoDesenho& widget) {
    QSize tamanho(objeto.width, objeto.height);
    if (objeto.autoSize && objeto.isTextControl())
        tamanho = widget.tamanhoTexto().expandedTo(QSize(8, 8));
    return tamanho.expandedTo(QSize(1, 1));
}

int posiciona(const ReportNode& objeto, QWidget* pai, int topo, int esquerda, int largura) {
    auto* widget = new ObjetoDesenho(objeto, pai);
    if (!empilha(objeto)) {
        widget->setGeometry(QRect(QPoint(objeto.left, objeto.top), tamanhoControle(objeto, *widget)));
        filhos(objeto, widget, 0, 0, widget->width());
        return topo;
    }
    int altura = std::max(objeto.height, 1);
    if (objeto.isBandLike()) {
        filhos(objeto, widget, 0, 0, largura);
    } else {
        const int fundo = filhos(objeto, widget, TituloContainer, 0, largura);
        altura = fundo + FundoContainer;
    }
    widget->setGeometry(esquerda, topo, largura, altura);
    return topo + altura;
}

} // namespace

namespace DesenhoRelatorio {

ObjetoDesenho* monta(const ReportNode& relatorio, QWidget* pai) {
    auto* pagina = new ObjetoDesenho(relatorio, pai);
    const QSizeF papel = ReportLayout::paperSize(relatorio);
    pagina->setFixedSize(qRound(papel.width()), qRound(papel.height()));
    const Margins& m = relatorio.margins;
    const int esquerda = qRound(ReportLayout::pixels(m.left));
    const int largura = qRound(papel.width() - ReportLayout::pixels(m.left + m.right));
    filhos(relatorio, pagina, qRound(ReportLayout::pixels(m.top)), esquerda, largura);
    return pagina;
}

} // namespace DesenhoRelatorio
