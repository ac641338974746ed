#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;

// Writes a text document as rich text (RTF) that word processors open: the standard header for
// Windows-1252 text, a font table, a colour table, then one paragraph per block with its alignment and
// the bold, italic, underline, strike-out, font, size (a heading's too) and colour of each run. Tables and
// lists are written as their text alone, pictures too unless asked for. Only 7-bit bytes are written.
class RtfWriter {
public:
    struct Options {
        // Words of the section after the header: the paper and its margins.
        QByteArray section;
        // Each paragraph's place as well: indents, space before, exact line height, tab stops and a page
        // break before it.
        bool placement = false;
        // Pictures as PNG in \pict groups.
        bool pictures = false;
    };

    static QByteArray write(const QTextDocument& document);
    static QByteArray write(const QTextDocument& document, const Options& options);
    // The text as rich-text characters: "\", "{" and "}" escaped, Windows-1252 characters as \'hh, other
    // characters as \uN with "?" for older readers (in a group of their own, so that the text stays right
    // wherever it is put), tabs, line breaks and new lines as their words.
    static QByteArray escape(const QString& text);

private:
    struct Style {
        int font = 0;
        int halfPoints = 24;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        int color = 0;
    };

    RtfWriter(const QTextDocument& document, const Options& options);
    void writeBlock(const QTextBlock& block);
    void writePlacement(const QTextBlock& block);
    void writePicture(const QTextCharFormat& format);
    void writeStyle(int formatIndex);
    Style styleOf(const QTextCharFormat& format);
    int fontIndex(const QString& family);
    int colorIndex(const QColor& color);
    QByteArray header() const;

    const QTextDocument& document;
    Options options;
    QStringList fonts;
    QList<QColor> colors;
    QHash<int, Style> styles;     // by the document's index of their format
    std::optional<Style> current; // what the text written so far is set to; nothing at the start
    QByteArray body;
};
