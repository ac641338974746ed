#pragma once

#include <QList>
#include <QString>

class QTextDocument;

// The lines of a laid-out rich text, each written as a document of its own that holds that line alone:
// a text that goes down the pages in slices of lines gives each slice its own line, never the whole
// text again. Laid out at the same width from its top, a line's document shows the line where the
// whole text shows it below the line before.
namespace RichTextLines {

struct Line {
    double bottom = 0; // from the top of the whole text
    QString html;
};

QList<Line> split(const QTextDocument& document);

} // namespace RichTextLines
