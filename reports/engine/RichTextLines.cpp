#include "reports/engine/RichTextLines.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

namespace RichTextLines {

namespace {

bool numbered(const QTextList& list) {
    const int style = list.format().style();
    return style != QTextListFormat::ListDisc && style != QTextListFormat::ListCircle &&
           style != QTextListFormat::ListSquare;
}

// A line of a justified paragraph other than its last: the paragraph stretches it to the whole width.
bool goesOnJustified(const QTextBlock& block, const QTextLine& line) {
    return block.blockFormat().alignment().testFlag(Qt::AlignJustify) &&
           line.textStart() + line.textLength() < block.length() - 1;
}

// The paragraph's format for one of its lines: the space above it makes up the room between this line and
// the one before, the first line's indent and the list's indent stay where they were.
QTextBlockFormat formatOfLine(const QTextBlock& block, const QTextLine& line, double above) {
    QTextBlockFormat format = block.blockFormat();
    format.setTopMargin(above);
    format.setBottomMargin(0);
    format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    // The paragraph's direction, not one its line would take from its own first letter.
    format.setLayoutDirection(block.textDirection());
    if (line.lineNumber() > 0)
        format.setTextIndent(0);
    const QTextList* list = block.textList();
    if (list != nullptr && (line.lineNumber() > 0 || numbered(*list)))
        format.setIndent(format.indent() + list->format().indent());
    // A justified line that the paragraph goes on after keeps its width with wider spaces below.
    if (goesOnJustified(block, line)) {
        Qt::Alignment alignment = format.alignment();
        alignment &= ~Qt::Alignment(Qt::AlignHorizontal_Mask);
        format.setAlignment(alignment | Qt::AlignLeft);
    }
    return format;
}

// The extra width of each space of a justified line that the paragraph goes on after.
double justifiedSpacing(const QTextBlock& block, const QTextLine& line) {
    if (!goesOnJustified(block, line))
        return 0;
    const QString text = block.text().mid(line.textStart(), line.textLength());
    const qsizetype spaces = text.trimmed().count(QLatin1Char(' '));
    // Half a pixel short of the width, so that the line never breaks again.
    const double extra = line.width() - line.naturalTextWidth() - 0.5;
    return spaces > 0 && extra > 0 ? extra / double(spaces) : 0;
}

// Where a line's text ends without the spaces at its wrap: those the whole text hangs past the line's end,
// where the line's own document, ending there, would push them in and move a right or centred line aside.
int shownEnd(const QTextBlock& block, const QTextLine& line) {
    int end = line.textStart() + line.textLength();
    if (line.lineNumber() == block.layout()->lineCount() - 1)
        return end;
    const QString text = block.text();
    while (end > line.textStart() && text.at(end - 1).isSpace())
        --end;
    return end;
}

QString lineHtml(const QTextDocument& source, const QTextBlock& block, const QTextLine& line, double above) {
    QTextDocument document;
    document.setDefaultFont(source.defaultFont());
    document.setDocumentMargin(0);
    QTextCursor cursor(&document);
    const QTextBlockFormat format = formatOfLine(block, line, above);
    const QTextList* list = block.textList();
    cursor.setBlockFormat(format);
    // A bulleted paragraph's first line keeps its bullet; a numbered one's number is written out, as a
    // list of one item would number it 1.
    if (list != nullptr && line.lineNumber() == 0 && !numbered(*list))
        cursor.createList(list->format());
    cursor.setBlockCharFormat(block.charFormat());
    if (list != nullptr && line.lineNumber() == 0 && numbered(*list))
        cursor.insertText(list->itemText(block) + QLatin1Char(' '), block.charFormat());
    const double spacing = justifiedSpacing(block, line);
    const int start = line.textStart();
    const int end = shownEnd(block, line);
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int from = qMax(fragment.position() - block.position(), start);
        const int to = qMin(fragment.position() - block.position() + fragment.length(), end);
        if (from >= to)
            continue;
        QTextCharFormat charFormat = fragment.charFormat();
        if (charFormat.isImageFormat()) {
            for (int i = from; i < to; ++i)
                cursor.insertImage(charFormat.toImageFormat());
            continue;
        }
        if (spacing > 0)
            charFormat.setFontWordSpacing(charFormat.fontWordSpacing() + spacing);
        cursor.insertText(fragment.text().mid(from - (fragment.position() - block.position()), to - from),
                          charFormat);
    }
    return document.toHtml();
}

} // namespace

QList<Line> split(const QTextDocument& document) {
    QList<Line> lines;
    double previous = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; layout != nullptr && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const double top = layout->position().y() + line.y();
            const double bottom = top + line.height();
            lines.push_back({bottom, lineHtml(document, block, line, qMax(0.0, top - previous))});
            previous = bottom;
        }
    }
    return lines;
}

} // namespace RichTextLines
