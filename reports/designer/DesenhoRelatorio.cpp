#include "reports/designer/DesenhoRelatorio.h"

#include "reports/designer/ObjetoDesenho.h"
#include "reports/engine/ControlGeometry.h"
#include "reports/engine/ReportLayout.h"

#include <QRegion>
#include <QVariant>

#include <algorithm>

namespace {

// Room above what a group or sub-detail holds, for its name.
constexpr int TituloContainer = 14;
constexpr int FundoContainer = 4;

// Qt paints the overlapping children of a widget one recursion deeper each: a band of 100,000 labels
// overflows the stack. A container of more objects than this holds them in lots of this many, each a
// transparent widget over the whole container that takes the mouse only where its objects are, so that
// a lot above leaves a press to the lots below it.
constexpr std::size_t PorLote = 1000;
const char* const Lote = "loteDesenho";

bool ehLote(const QObject* widget) {
    return widget != nullptr && widget->property(Lote).toBool();
}

QWidget* novoLote(QWidget* container) {
    auto* lote = new QWidget(container);
    lote->setProperty(Lote, true);
    lote->setGeometry(container->rect());
    return lote;
}

// The lots take the container's size once it is known.
void ajustaLotes(QWidget* container) {
    for (QObject* filho : container->children()) {
        if (ehLote(filho))
            static_cast<QWidget*>(filho)->setGeometry(container->rect());
    }
}

// The union of many boxes, joined in halves: joined one by one, each box would cost as much as the
// region already made.
QRegion uniao(const QList<QRect>& caixas, qsizetype de, qsizetype ate) {
    if (ate - de == 1)
        return QRegion(caixas[de]);
    const qsizetype meio = de + (ate - de) / 2;
    return uniao(caixas, de, meio).united(uniao(caixas, meio, ate));
}

// Each lot of the container takes the mouse where its objects stand, and nowhere else.
void mascaraLotes(QWidget* container) {
    for (QObject* filho : container->children()) {
        if (!ehLote(filho))
            continue;
        QList<QRect> caixas;
        for (QObject* objeto : filho->children())
            if (objeto->isWidgetType())
                caixas << static_cast<QWidget*>(objeto)->geometry();
        if (!caixas.isEmpty())
            static_cast<QWidget*>(filho)->setMask(uniao(caixas, 0, caixas.size()));
    }
}

bool empilha(const ReportNode& objeto) {
    return objeto.isContainer();
}

// A control on its way to the page: its widget and the box it takes in its container.
struct Controle {
    const ReportNode* node;
    ObjetoDesenho* widget;
    QRectF rect;
};

int empilhaContainer(const ReportNode& objeto, QWidget* pai, int topo, int esquerda, int largura);

// The box of a control as the pages place it: its stored place and size, fitted to what it shows when it
// takes the size of its content.
QRectF caixaControle(const ReportNode& objeto, const ObjetoDesenho& widget, double largura) {
    const QRectF caixa = ControlGeometry::designed(objeto, largura);
    if (!objeto.autoSize || !objeto.isTextControl())
        return caixa;
    return widget.caixaAjustada(objeto, caixa, largura);
}

// The objects of a container of the given size: stacked ones from `topo` down, the others at their place,
// docked ones against its edges. Returns the bottom of the stack.
int filhos(const ReportNode& container, QWidget* widget, int topo, int esquerda, int largura, int altura) {
    int y = topo;
    const auto& objetos = container.children();
    QWidget* pai = widget;
    std::vector<Controle> controles;
    for (std::size_t i = 0; i < objetos.size(); ++i) {
        if (objetos.size() > PorLote && i % PorLote == 0)
            pai = novoLote(widget);
        const ReportNode& objeto = *objetos[i];
        if (empilha(objeto)) {
            y = empilhaContainer(objeto, pai, y, esquerda, largura);
            continue;
        }
        auto* controle = new ObjetoDesenho(objeto, pai);
        controles.push_back({&objeto, controle, caixaControle(objeto, *controle, largura)});
    }
    ControlGeometry::dock(controles, largura, altura);
    for (const Controle& controle : controles) {
        const QRect caixa = controle.rect.toRect();
        controle.widget->setGeometry(QRect(caixa.topLeft(), caixa.size().expandedTo(QSize(1, 1))));
        filhos(*controle.node, controle.widget, 0, 0, controle.widget->width(), controle.widget->height());
        ajustaLotes(controle.widget);
    }
    mascaraLotes(widget);
    return y;
}

int empilhaContainer(const ReportNode& objeto, QWidget* pai, int topo, int esquerda, int largura) {
    auto* widget = new ObjetoDesenho(objeto, pai);
    int altura = std::max(objeto.height, 1);
    if (objeto.isBandLike()) {
        filhos(objeto, widget, 0, 0, largura, altura);
    } else {
        const int fundo = filhos(objeto, widget, TituloContainer, 0, largura, 0);
        altura = fundo + FundoContainer;
    }
    widget->setGeometry(esquerda, topo, largura, altura);
    ajustaLotes(widget);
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
    filhos(relatorio, pagina, qRound(ReportLayout::pixels(m.top)), esquerda, largura, pagina->height());
    return pagina;
}

ObjetoDesenho* objetoDe(QObject* widget) {
    if (ehLote(widget))
        widget = widget->parent();
    return qobject_cast<ObjetoDesenho*>(widget);
}

QWidget* marcasDe(const QWidget* controle) {
    QWidget* pai = controle->parentWidget();
    return ehLote(pai) ? pai->parentWidget() : pai;
}

} // namespace DesenhoRelatorio
