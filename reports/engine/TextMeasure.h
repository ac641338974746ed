#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QString>

class QPaintDevice;
class QTextDocument;

// Measures texts as they will print, at 96 pixels per inch whatever the screen: the same widths and line
// breaks on every machine, with or without a display.
class TextMeasure {
public:
    struct Line {
        QString text;
        double top = 0;
        double height = 0;
    };

    static QPaintDevice* device();
    static QFontMetricsF metrics(const QFont& font);
    // The text broken into lines that fit the width (at words where it can), paragraphs at line ends.
    static QList<Line> wrap(const QString& text, const QFont& font, double width);
    // Lays a document out for this resolution at the width.
    static void prepare(QTextDocument& document, double width);
};
