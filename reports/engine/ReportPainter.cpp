#include "reports/engine/ReportPainter.h"

#include "core/base/AppError.h"
#include "reports/engine/PreparedReport.h"
#include "reports/engine/TextMeasure.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>

#include <map>
#include <memory>

namespace {

// The page of a prepared size: A4 when it is A4 either way round, otherwise a size of its own.
QPageLayout pageLayout(const QSizeF& pixels) {
    const QSizeF points = pixels * 72.0 / 96.0;
    const bool landscape = points.width() > points.height();
    const QSizeF portrait = landscape ? points.transposed() : points;
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    const bool isA4 = qAbs(portrait.width() - a4.width()) < 2 && qAbs(portrait.height() - a4.height()) < 2;
    const QPageSize size = isA4 ? QPageSize(QPageSize::A4)
                                : QPageSize(portrait, QPageSize::Point, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

class PagePainter {
public:
    PagePainter(QPainter& painter, const PreparedReport& report) : painter(painter) {
        const double dpi = painter.device()->logicalDpiY();
        // The painter is scaled to pixels at 96 per inch, so fonts are sized for that scale.
        for (QFont font : report.fonts) {
            font.setPointSizeF(font.pointSizeF() * 96.0 / dpi);
            fonts << font;
        }
    }

    void operator()(const TextItem& item) {
        painter.setFont(fonts.value(item.font));
        painter.setPen(item.color);
        if (item.angle == 0) {
            // A text wider than its box is cut at the box; one that fits is drawn whole, so that a glyph a
            // little wider on this device than where it was measured keeps its last pixel.
            const bool fits = painter.fontMetrics().horizontalAdvance(item.text) <= item.rect.width() + 1;
            const int clip = fits ? int(Qt::TextDontClip) : 0;
            painter.drawText(item.rect, int(item.alignment | Qt::AlignTop | Qt::TextSingleLine) | clip,
                             item.text);
            return;
        }
        painter.save();
        painter.translate(item.rect.center());
        painter.rotate(-item.angle);
        painter.drawText(QRectF(-5000, -5000, 10000, 10000), int(Qt::AlignCenter | Qt::TextSingleLine),
                         item.text);
        painter.restore();
    }

    void operator()(const RichTextItem& item) {
        std::unique_ptr<QTextDocument>& document = documents[item.html];
        if (!document) {
            document = std::make_unique<QTextDocument>();
            document->setHtml(item.html);
            TextMeasure::prepare(*document, item.rect.width());
        }
        painter.save();
        painter.translate(item.rect.left(), item.rect.top() - item.offset);
        const QRectF shown(0, item.offset, item.rect.width(), item.rect.height());
        painter.setClipRect(shown, Qt::IntersectClip);
        // The lines that only touch the box's edges belong to the slices above and below: drawn here
        // behind the clip, a PDF would still hold their text, found by search on the wrong page.
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = shown.adjusted(0, 0.5, 0, -0.5);
        document->documentLayout()->draw(&painter, context);
        painter.restore();
    }

    void operator()(const ImageItem& item) { painter.drawImage(item.target, item.image, item.source); }

    void operator()(const LineItem& item) {
        painter.setPen(QPen(item.color, 1));
        painter.drawLine(item.line);
    }

    void operator()(const ShapeItem& item) {
        painter.setPen(item.pen.isValid() ? QPen(item.pen, 1) : QPen(Qt::NoPen));
        painter.setBrush(item.brush.isValid() ? QBrush(item.brush) : QBrush(Qt::NoBrush));
        switch (item.shape) {
        case ShapeItem::Shape::Rectangle:
            painter.drawRect(item.rect);
            break;
        case ShapeItem::Shape::Ellipse:
            painter.drawEllipse(item.rect);
            break;
        case ShapeItem::Shape::Polygon:
            painter.drawPolygon(item.points);
            break;
        }
        painter.setBrush(Qt::NoBrush);
    }

    void operator()(const BarcodeItem& item) {
        for (const QRectF& bar : item.bars)
            painter.fillRect(bar, Qt::black);
    }

private:
    QPainter& painter;
    QList<QFont> fonts;
    std::map<QString, std::unique_ptr<QTextDocument>> documents;
};

} // namespace

void ReportPainter::paintPage(QPainter& painter, const PreparedReport& report, int page) {
    const PreparedPage& prepared = report.pages.at(std::size_t(page));
    painter.save();
    painter.scale(painter.device()->logicalDpiX() / 96.0, painter.device()->logicalDpiY() / 96.0);
    painter.setRenderHint(QPainter::Antialiasing);
    // Nothing is drawn past the paper's edges.
    painter.setClipRect(QRectF(QPointF(), prepared.size), Qt::IntersectClip);
    PagePainter draw(painter, report);
    for (const PageItem& item : prepared.items)
        std::visit(draw, item);
    painter.restore();
}

bool ReportPainter::paintAll(const QList<const PreparedReport*>& reports, QPagedPaintDevice& device,
                             int firstPage, int lastPage) {
    QPainter painter;
    bool first = true;
    int number = 0;
    for (const PreparedReport* report : reports) {
        for (std::size_t page = 0; page < report->pages.size(); ++page) {
            ++number;
            if ((firstPage > 0 && number < firstPage) || (lastPage > 0 && number > lastPage))
                continue;
            device.setPageLayout(pageLayout(report->pages[page].size));
            if (first) {
                if (!painter.begin(&device))
                    return false;
                first = false;
            } else {
                device.newPage();
            }
            paintPage(painter, *report, int(page));
        }
    }
    if (first && !painter.begin(&device))
        return false;
    return painter.end();
}

void ReportPainter::writePdf(const QList<const PreparedReport*>& reports, const QString& fileName) {
    // Through a temporary file, so that a failure leaves no half-written PDF under the chosen name.
    QSaveFile file(fileName);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Relatórios"));
        written = paintAll(reports, writer);
    }
    if (!written || !file.commit())
        throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(fileName));
}

void ReportPainter::print(const QList<const PreparedReport*>& reports, QPrinter& printer) {
    printer.setFullPage(true);
    int first = 0;
    int last = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage();
        last = printer.toPage();
    }
    if (!paintAll(reports, printer, first, last))
        throw AppError(QStringLiteral("Não foi possível imprimir o relatório."));
}
