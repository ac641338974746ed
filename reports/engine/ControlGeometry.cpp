/*
 * Computes where a control's box lies from its stored properties and its text: designed gives the
 * stored box, lineSize measures one line of text, fitLine places the box on that size, and
 * loadRichText fills a document for printing.
 */
#include "reports/engine/ControlGeometry.h"

#include "core/base/Win1252.h"
#include "core/richtext/RtfReader.h"
#include "reports/engine/FieldMerge.h"
#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportNode.h"
#include "reports/engine/TextMeasure.h"

#include <QTextDocument>
#include <QTransform>

QRectF ControlGeometry::designed(const ReportNode& node, double containerWidth) {
    const QRectF rect(node.left, node.top, node.width, node.height);
    // Docked top or bottom, the box keeps its stored top and height but starts at x 0 across the
    // full width; left and right docking is left to dock.
    if (node.dock == Dock::Top || node.dock == Dock::Bottom)
        return QRectF(0, rect.top(), containerWidth, rect.height());
    return rect;
}

QSizeF ControlGeometry::lineSize(const ReportNode& node, const QFont& font, const QString& text) {
    QString measured = text;
    // The marks are measured as two digits because the real numbers are written only later, by
    // numberPages, once every page exists.
    measured.replace(PreparedReport::PageNumberMark, QStringLiteral("00"))
        .replace(PreparedReport::LastPageMark, QStringLiteral("00"));
    const QFontMetricsF metrics = TextMeasure::metrics(font);
    const QSizeF size(metrics.horizontalAdvance(measured), metrics.height());
    if (node.kind() != ObjectKind::AngleLabel || node.angle == 0)
        return size;
    // The bounding box of the text's rectangle rotated by the negative angle; at 90 degrees the
    // width and height swap.
    return QTransform().rotate(-node.angle).mapRect(QRectF(QPointF(), size)).size();
}

QRectF ControlGeometry::fitLine(const ReportNode& node, const QRectF& designed, const QSizeF& text,
                                double containerWidth) {
    QRectF rect(designed.topLeft(), text);
    if (node.alignment & Qt::AlignRight)
        rect.moveRight(designed.right());
    else if (node.alignment & Qt::AlignHCenter)
        rect.moveLeft(designed.center().x() - text.width() / 2);
    // Clipping happens only when the container width is positive: a text 600 wide starting at -50
    // in a 500-wide container gets the box from 0 to 500.
    if (containerWidth > 0 && rect.width() > containerWidth) {
        rect.setLeft(qMax(0.0, rect.left()));
        rect.setRight(qMin(containerWidth, rect.right()));
    }
    return rect;
}

void ControlGeometry::loadRichText(QTextDocument& document, const QString& text, const QFont& font,
                                   double width) {
    document.setDefaultFont(font);
    // Rich text is turned into Windows-1252 bytes before the RTF reader parses it.
    if (FieldMerge::isRichText(text))
        RtfReader::read(Win1252::fromUnicode(text), document);
    else
        document.setPlainText(text);
    TextMeasure::prepare(document, width);
}
