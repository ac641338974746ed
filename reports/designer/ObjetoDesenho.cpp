/*
 * Draws one report node on the design surface as a widget. The constructor copies everything
 * painting needs out of the ReportNode: text, font, colour, borders, picture, barcode bars and a
 * rich-text document. paintEvent picks a painter by kind and then lays any picture and the borders
 * on top. caixaAjustada measures the box a control's content needs, using the same document or
 * text wrapping that painting uses.
 */
#include "reports/designer/ObjetoDesenho.h"

#include "reports/engine/Barcode.h"
#include "reports/engine/ControlGeometry.h"
#include "reports/engine/ReportLayout.h"
#include "reports/engine/TextMeasure.h"

#include <QPainter>
#include <QTextDocument>

namespace {

// Names are indexed by the BandType's integer value, so their order must follow the enum's.
QString nomeBanda(BandType tipo) {
    static const char* const nomes[] = {"btHeader",       "btTitle",   "btColumnHeader", "btDetail",
                                        "btColumnFooter", "btSummary", "btFooter"};
    return QString::fromLatin1(nomes[int(tipo)]);
}

// What a control shows on the surface.
QString textoDe(const ReportNode& objeto) {
    if (objeto.isDataAware()) {
        // A data control shows its field, or its formula when it has no field, in brackets; with
        // neither it gets nothing here, and the constructor later gives it its name.
        const QString campo = objeto.dataField.isEmpty() ? objeto.dataFormula : objeto.dataField;
        return campo.isEmpty() ? QString() : QLatin1Char('[') + campo + QLatin1Char(']');
    }
    switch (objeto.kind()) {
    case ObjectKind::Label:
    case ObjectKind::AngleLabel:
    case ObjectKind::Barcode:
        return objeto.caption;
    case ObjectKind::Memo:
    case ObjectKind::RichText:
        return objeto.lines;
    case ObjectKind::SystemInfo:
        return objeto.text;
    default:
        return {};
    }
}

bool ehMemo(ObjectKind tipo) {
    return tipo == ObjectKind::Memo || tipo == ObjectKind::DataMemo;
}

bool ehRico(ObjectKind tipo) {
    return tipo == ObjectKind::RichText || tipo == ObjectKind::DataRichText;
}

// The page less its margins; the margins go through ReportLayout::pixels before they are
// subtracted.
QRect areaImpressa(const ReportNode& relatorio) {
    const QSizeF papel = ReportLayout::paperSize(relatorio);
    const Margins& m = relatorio.margins;
    const int esquerda = qRound(ReportLayout::pixels(m.left));
    const int topo = qRound(ReportLayout::pixels(m.top));
    return QRect(esquerda, topo, qRound(papel.width() - ReportLayout::pixels(m.left + m.right)),
                 qRound(papel.height() - ReportLayout::pixels(m.top + m.bottom)));
}

} // namespace

ObjetoDesenho::ObjetoDesenho(const ReportNode& objeto, QWidget* parent)
    : QWidget(parent), kind_(objeto.kind()), texto_(textoDe(objeto)), alinhamento_(objeto.alignment),
      cor_(objeto.fontColor()), forma_(objeto.drawKind), bordas_{objeto.borderLeft, objeto.borderTop,
                                                                 objeto.borderRight, objeto.borderBottom} {
    setObjectName(objeto.name());
    setFont(objeto.font());
    // Bands are labelled with their band kind; other containers with their own name.
    if (objeto.isContainer())
        tipoBanda_ = objeto.isBandLike() ? nomeBanda(objeto.bandType) : objeto.name();
    if (kind_ == ObjectKind::Report)
        margens_ = areaImpressa(objeto);
    // An image control uses its picture; any other object uses its stored background, if it has
    // one.
    const QByteArray& figura = objeto.kind() == ObjectKind::Image ? objeto.picture : objeto.background;
    if (!figura.isEmpty())
        imagem_.loadFromData(figura);
    // The barcode is encoded once, here. When encoding reports an error no bars are kept, and the
    // control then paints as plain text.
    if (kind_ == ObjectKind::Barcode && !texto_.isEmpty()) {
        const Barcode::Symbol simbolo = Barcode::encode(objeto.barcode, texto_);
        if (simbolo.error.isEmpty())
            barras_ = simbolo.bars;
        textoCodigo_ = objeto.barcodeText != BarcodeText::None;
    }
    // Anything that would otherwise paint blank shows its name, except containers, the report,
    // drawn shapes and objects with a picture.
    if (texto_.isEmpty() && !objeto.isContainer() && kind_ != ObjectKind::Report && imagem_.isNull() &&
        kind_ != ObjectKind::Draw)
        texto_ = objeto.name();
    if (ehRico(kind_)) {
        documento_ = std::make_unique<QTextDocument>();
        // Laid out at the node's width for now; caixaAjustada and painting later set the text
        // width to the real box.
        ControlGeometry::loadRichText(*documento_, texto_, font(), objeto.width);
    }
}

ObjetoDesenho::~ObjetoDesenho() = default;

QRectF ObjetoDesenho::caixaAjustada(const ReportNode& objeto, const QRectF& caixa, double largura) const {
    QRectF ajustada = caixa;
    if (documento_) {
        // The width is set on the shared document, which changes its layout until pintaControle
        // sets its own width again.
        documento_->setTextWidth(caixa.width());
        ajustada.setHeight(documento_->size().height());
    } else if (ehMemo(kind_)) {
        const QList<TextMeasure::Line> linhas = TextMeasure::wrap(texto_, font(), caixa.width());
        // A memo's height is the bottom of its last wrapped line; an empty text gives 0.
        ajustada.setHeight(linhas.isEmpty() ? 0 : linhas.last().top + linhas.last().height);
    } else {
        ajustada = ControlGeometry::fitLine(objeto, caixa, ControlGeometry::lineSize(objeto, font(), texto_),
                                            largura);
    }
    return ajustada;
}

void ObjetoDesenho::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (kind_ == ObjectKind::Report) {
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QPen(Qt::lightGray, 1, Qt::DotLine));
        painter.drawRect(margens_.adjusted(0, 0, -1, -1));
    } else if (kind_ <= ObjectKind::SubDetail || kind_ == ObjectKind::Panel) {
        pintaContainer(painter);
    } else if (kind_ == ObjectKind::Draw) {
        pintaDesenho(painter);
    } else {
        pintaControle(painter);
    }
    // The report never draws its picture over the page.
    if (!imagem_.isNull() && kind_ != ObjectKind::Report)
        painter.drawImage(rect(), imagem_);
    pintaBordas(painter);
}

void ObjetoDesenho::pintaContainer(QPainter& painter) {
    painter.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (tipoBanda_.isEmpty())
        return;
    QFont pequena = font();
    pequena.setPointSize(7);
    painter.setFont(pequena);
    painter.setPen(Qt::gray);
    painter.drawText(rect().adjusted(3, 1, -3, -1), Qt::AlignLeft | Qt::AlignTop, tipoBanda_);
}

void ObjetoDesenho::pintaControle(QPainter& painter) {
    if (!barras_.isEmpty())
        return pintaCodigo(painter);
    painter.setPen(cor_);
    if (documento_) {
        documento_->setTextWidth(width());
        documento_->drawContents(&painter, rect());
        return;
    }
    const int quebra = ehMemo(kind_) ? int(Qt::TextWordWrap) : 0;
    // Text is always top aligned, whatever vertical alignment was stored; only memos wrap, and
    // other controls draw their text unwrapped.
    painter.drawText(rect(), (alinhamento_ | Qt::AlignTop).toInt() | quebra, texto_);
}

// The bars fill the box; the text, when it shows, takes a line under them.
void ObjetoDesenho::pintaCodigo(QPainter& painter) {
    QRectF area = rect();
    if (textoCodigo_) {
        const int linha = QFontMetrics(font()).height();
        painter.setPen(cor_);
        painter.drawText(rect().adjusted(0, rect().height() - linha, 0, 0),
                         Qt::AlignHCenter | Qt::AlignBottom, texto_);
        // The bars fill only what the text line leaves: a 60 px box with a 15 px font line leaves
        // 45 px for the bars.
        area.setBottom(area.bottom() - linha);
    }
    // Each bar is a fraction of a unit box scaled to the area. A bar at left 0.5 and width 0.02,
    // in an area 200 px wide, starts at 100 and is 4 px wide.
    for (const QRectF& barra : barras_)
        painter.fillRect(QRectF(area.left() + barra.left() * area.width(),
                                area.top() + barra.top() * area.height(), barra.width() * area.width(),
                                barra.height() * area.height()),
                         Qt::black);
}

void ObjetoDesenho::pintaDesenho(QPainter& painter) {
    painter.setPen(Qt::black);
    // One pixel in from the right and bottom, so the outline stays inside the widget.
    const QRect area = rect().adjusted(0, 0, -1, -1);
    switch (forma_) {
    case DrawKind::Ellipse:
        painter.drawEllipse(area);
        break;
    case DrawKind::Line:
        painter.drawLine(area.left(), area.center().y(), area.right(), area.center().y());
        break;
    case DrawKind::Custom:
        break;
    default:
        painter.drawRect(area);
        break;
    }
}

void ObjetoDesenho::pintaBordas(QPainter& painter) {
    painter.setPen(Qt::black);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    // bordas_ holds left, top, right and bottom, in the order the constructor fills it.
    if (bordas_[0])
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (bordas_[1])
        painter.drawLine(r.topLeft(), r.topRight());
    if (bordas_[2])
        painter.drawLine(r.topRight(), r.bottomRight());
    if (bordas_[3])
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}
