#include "reports/export/HtmlExport.h"

#include "reports/engine/PreparedReport.h"
#include "reports/export/ExportFile.h"

#include <QBuffer>
#include <QIODevice>

namespace {

QString px(double value) {
    return QString::number(value, 'f', 1) + QStringLiteral("px");
}

QString box(const QRectF& rect) {
    return QStringLiteral("left:") + px(rect.left()) + QStringLiteral(";top:") + px(rect.top()) +
           QStringLiteral(";width:") + px(rect.width()) + QStringLiteral(";height:") + px(rect.height()) +
           QLatin1Char(';');
}

QString fontStyle(const QFont& font) {
    QString style = QStringLiteral("font-family:'%1';font-size:%2pt;")
                        .arg(font.family().toHtmlEscaped(), QString::number(font.pointSizeF()));
    if (font.bold())
        style += QStringLiteral("font-weight:bold;");
    if (font.italic())
        style += QStringLiteral("font-style:italic;");
    if (font.underline() || font.strikeOut())
        style += font.underline() ? QStringLiteral("text-decoration:underline;")
                                  : QStringLiteral("text-decoration:line-through;");
    return style;
}

QString dataUrl(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

class ItemHtml {
public:
    explicit ItemHtml(const PreparedReport& report) {
        // Each font once, as a class of the page's style sheet.
        for (const QFont& font : report.fonts)
            fontStyles << fontStyle(font);
    }

    // The style sheet rules of the report's fonts, named after the report.
    QString fontRules(int reportIndex) const {
        QString rules;
        for (qsizetype i = 0; i < fontStyles.size(); ++i)
            rules += QStringLiteral(".f%1_%2{%3}\n").arg(reportIndex).arg(i).arg(fontStyles[i]);
        return rules;
    }
    int reportIndex = 0;

    QString operator()(const TextItem& item) const {
        QString align = QStringLiteral("left");
        if (item.alignment & Qt::AlignRight)
            align = QStringLiteral("right");
        else if (item.alignment & Qt::AlignHCenter)
            align = QStringLiteral("center");
        QString html = QStringLiteral("<div class=\"t f") + QString::number(reportIndex) + QLatin1Char('_') +
                       QString::number(item.font) + QStringLiteral("\" style=\"") + box(item.rect) +
                       QStringLiteral("color:") + item.color.name() + QStringLiteral(";text-align:") + align +
                       QLatin1Char(';');
        if (item.angle != 0)
            html += QStringLiteral("transform:rotate(%1deg);").arg(-item.angle);
        return html + QStringLiteral("\">") + item.text.toHtmlEscaped() + QStringLiteral("</div>\n");
    }
    QString operator()(const RichTextItem& item) const {
        return QStringLiteral("<div class=\"r\" style=\"%1\"><div style=\"margin-top:%2\">%3</div></div>\n")
            .arg(box(item.rect), px(-item.offset), item.html);
    }
    QString operator()(const ImageItem& item) const {
        const QImage part = item.source.isValid() ? item.image.copy(item.source.toRect()) : item.image;
        return QStringLiteral("<img style=\"%1\" src=\"%2\" alt=\"\"/>\n")
            .arg(box(item.target), dataUrl(part));
    }
    QString operator()(const LineItem& item) const {
        return QStringLiteral("<svg style=\"left:0;top:0;overflow:visible\" width=\"1\" height=\"1\">"
                              "<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\"/></svg>\n")
            .arg(item.line.x1())
            .arg(item.line.y1())
            .arg(item.line.x2())
            .arg(item.line.y2())
            .arg(item.color.name());
    }
    QString operator()(const ShapeItem& item) const {
        const QString stroke = item.pen.isValid() ? item.pen.name() : QStringLiteral("none");
        const QString fill = item.brush.isValid() ? item.brush.name() : QStringLiteral("none");
        QString shape;
        if (item.shape == ShapeItem::Shape::Rectangle) {
            shape = QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"")
                        .arg(item.rect.x())
                        .arg(item.rect.y())
                        .arg(item.rect.width())
                        .arg(item.rect.height());
        } else if (item.shape == ShapeItem::Shape::Ellipse) {
            shape = QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\"")
                        .arg(item.rect.center().x())
                        .arg(item.rect.center().y())
                        .arg(item.rect.width() / 2)
                        .arg(item.rect.height() / 2);
        } else {
            QStringList points;
            for (const QPointF& point : item.points)
                points << QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
            shape = QStringLiteral("<polygon points=\"%1\"").arg(points.join(QLatin1Char(' ')));
        }
        return QStringLiteral("<svg style=\"left:0;top:0;overflow:visible\" width=\"1\" height=\"1\">%1 "
                              "stroke=\"%2\" fill=\"%3\"/></svg>\n")
            .arg(shape, stroke, fill);
    }
    QString operator()(const BarcodeItem& item) const {
        QString bars;
        for (const QRectF& bar : item.bars)
            bars += QStringLiteral("<div class=\"b\" style=\"%1\"></div>").arg(box(bar));
        return bars + QLatin1Char('\n');
    }

private:
    QStringList fontStyles;
};

} // namespace

QString HtmlExport::html(const QList<const PreparedReport*>& reports) {
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n<meta "
        "charset=\"utf-8\"/>\n<title>Relatório</title>\n<style>\n"
        "body{background:#808080;margin:0;padding:8px}\n"
        ".p{position:relative;background:#fff;margin:0 auto 8px auto;overflow:hidden}\n"
        ".p>*{position:absolute}\n.t{white-space:pre;line-height:normal}\n.r{overflow:hidden}\n"
        ".b{background:#000}\n"
        "@media print{body{background:#fff;padding:0}.p{margin:0;page-break-after:always}}\n"
        "</style>\n");
    QString body;
    int reportIndex = 0;
    for (const PreparedReport* report : reports) {
        ItemHtml item(*report);
        item.reportIndex = reportIndex;
        html += QStringLiteral("<style>\n") + item.fontRules(reportIndex++) + QStringLiteral("</style>\n");
        for (const PreparedPage& page : report->pages) {
            body += QStringLiteral("<div class=\"p\" style=\"width:%1;height:%2\">\n")
                        .arg(px(page.size.width()), px(page.size.height()));
            for (const PageItem& pageItem : page.items)
                body += std::visit(item, pageItem);
            body += QStringLiteral("</div>\n");
        }
    }
    return html + QStringLiteral("</head>\n<body>\n") + body + QStringLiteral("</body>\n</html>\n");
}

void HtmlExport::write(const QList<const PreparedReport*>& reports, const QString& fileName) {
    const QByteArray bytes = html(reports).toUtf8();
    ExportFile::write(fileName, [&](QIODevice& device) { device.write(bytes); });
}
