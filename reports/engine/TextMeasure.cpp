/*
 * Measures and wraps text against one shared 1×1 image set to 96 dots per inch, so font metrics,
 * line layouts and documents use that resolution rather than a screen's. wrap splits text into
 * paragraphs, then into lines that fit the width, each with its running top.
 */
#include "reports/engine/TextMeasure.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextDocument>
#include <QTextLayout>

QPaintDevice* TextMeasure::device() {
    static QImage image = [] {
        QImage result(1, 1, QImage::Format_ARGB32);
        // 96 dots per inch over 0.0254 metres per inch is about 3779.5, rounded to 3780 dots per
        // metre.
        const int dotsPerMeter = qRound(96 / 0.0254);
        result.setDotsPerMeterX(dotsPerMeter);
        result.setDotsPerMeterY(dotsPerMeter);
        return result;
    }();
    return &image;
}

QFontMetricsF TextMeasure::metrics(const QFont& font) {
    return QFontMetricsF(font, device());
}

QList<TextMeasure::Line> TextMeasure::wrap(const QString& text, const QFont& font, double width) {
    QList<Line> lines;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QFontMetricsF fm = metrics(font);
    double y = 0;
    for (const QString& paragraph : normalized.split(QLatin1Char('\n'))) {
        // An empty paragraph, a blank line included, still takes one line of the font's height.
        if (paragraph.isEmpty()) {
            lines.append({QString(), y, fm.height()});
            y += fm.height();
            continue;
        }
        QTextLayout layout(paragraph, font, device());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A zero or negative width is raised to 1, so the layout still creates lines.
            line.setLineWidth(qMax(1.0, width));
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            // Trailing spaces at a wrap leave the text, while the line keeps its height.
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            lines.append({piece, y, line.height()});
            y += line.height();
        }
        layout.endLayout();
    }
    return lines;
}

void TextMeasure::prepare(QTextDocument& document, double width) {
    document.documentLayout()->setPaintDevice(device());
    document.setDocumentMargin(0);
    document.setTextWidth(width);
}
