#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextOption>

#include <optional>

class QImage;
class QTextBlock;
class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;

// Writes rich text (RTF) that word processors open: the standard header for Windows-1252 text, a font
// table, a colour table, then paragraphs with their alignment and the bold, italic, underline, strike-out,
// font, size (a heading's too) and colour of each run. A text document is written one paragraph per block,
// tables and lists as their text alone, pictures too unless asked for. A file can also be written
// paragraph by paragraph (paragraph(), text(), block(), picture(), endParagraph(), then file()), its fonts
// and colours gathered as they come, without a document in between. Only 7-bit bytes are written.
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

    // Where a paragraph stands, in pixels at 96 per inch.
    struct Placement {
        bool pageBreak = false;
        double left = 0;
        double right = 0;
        double top = 0;                   // space above it
        std::optional<double> lineHeight; // exact
        QList<QTextOption::Tab> tabs;
    };

    // The looks of a run of text.
    struct Style {
        int font = 0;
        int halfPoints = 24;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        int color = 0;
    };

    static QByteArray write(const QTextDocument& document);
    static QByteArray write(const QTextDocument& document, const Options& options);
    // The text as rich-text characters: "\", "{" and "}" escaped, Windows-1252 characters as \'hh, other
    // characters as \uN with "?" for older readers (in a group of their own, so that the text stays right
    // wherever it is put), tabs, line breaks and new lines as their words.
    static QByteArray escape(const QString& text);
    static Placement placementOf(const QTextBlockFormat& format);

    // Font 0, the one \deff0 names, is the default font; texts without a size of their own take its size.
    explicit RtfWriter(const QFont& defaultFont);

    void paragraph(Qt::Alignment alignment, const Placement* placement = nullptr);
    // The style of a text in this font and colour (none when invalid).
    Style styleOf(const QFont& font, const QColor& color);
    void text(QStringView text, const Style& style);
    // The runs of a document's block, its pictures too when asked for.
    void block(const QTextBlock& block, bool pictures);
    // The picture as PNG, shown at this size (its own where a side is not above 0).
    void picture(const QImage& picture, double width, double height);
    void endParagraph();
    // The whole file: the header, the section's words and the paragraphs.
    QByteArray file(const QByteArray& section) const;

private:
    void writeBlock(const QTextBlock& block, const Options& options);
    void writePlacement(const Placement& placement);
    void setStyle(const Style& style);
    void setStyle(const QTextDocument& document, int formatIndex);
    Style styleOf(const QTextCharFormat& format);
    int fontIndex(const QString& family);
    int colorIndex(const QColor& color);
    void number(int value);
    void twips(double pixels);
    static void escape(QStringView text, QByteArray& out);

    QFont defaultFont;
    QStringList fonts;
    QList<QColor> colors;
    // The style of each format of a document, by the format's index, while the document lives: one made
    // where a gone one was starts afresh.
    struct DocumentStyles {
        QPointer<const QTextDocument> document;
        QHash<int, Style> styles;
    };
    QHash<const QTextDocument*, DocumentStyles> styles;
    std::optional<Style> current; // what the text written so far is set to; nothing at the start
    bool styled = false;          // the paragraph being written has set its style
    QByteArray body;
};
