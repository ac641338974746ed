#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

#include <utility>
#include <vector>

class QTextDocument;

// Reads rich text (RTF) into a text document: paragraphs with their alignment, and runs with bold,
// italic, underline, strike-out, font (font table), size and colour (colour table); line breaks, tabs,
// Windows-1252 text and escapes, Unicode escapes with their fallback text. Whatever else the text holds
// (style sheets, document information, pictures, headers of pages, unknown words) is passed over, and
// the text of unknown groups is kept. Any byte string is read to the end in one pass without failing,
// so a damaged file shows what can be made of it.
class RtfReader {
public:
    // True when the bytes begin like rich text: "{\rtf", blanks before it allowed.
    static bool isRtf(const QByteArray& bytes);
    // Replaces the document's contents with the rich text's. False (and the document emptied) when the
    // bytes are not rich text.
    static bool read(const QByteArray& rtf, QTextDocument& document);

private:
    enum class Destination { Text, FontTable, ColorTable, Skip };

    struct CharState {
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        int font = -1; // -1: the document's default font
        int halfPoints = 24;
        int color = 0; // 0: automatic
        bool operator==(const CharState&) const = default;
    };

    struct GroupState {
        CharState chars;
        Qt::Alignment alignment = Qt::AlignLeft;
        Destination destination = Destination::Text;
        int fallbackLength = 1; // \ucN: characters that follow \uN for readers without Unicode
    };

    RtfReader(const QByteArray& rtf, QTextDocument& document);
    void parse();
    void openGroup();
    void closeGroup();
    void controlWord();
    void controlSymbol();
    void applyWord(const QByteArray& word, bool hasParameter, int parameter);
    bool applyCharWord(const QByteArray& word, bool hasParameter, int parameter);
    bool applyTextWord(const QByteArray& word);
    int readParameter(bool& hasParameter);
    void skipBinary(int length);
    void character(QChar c);
    void unicode(int parameter);
    bool consumeFallback();
    void endParagraph();
    void writeParagraph();
    void flushRun();
    void commitFont();
    QTextCharFormat charFormat(const CharState& chars) const;
    void finish();

    GroupState& state() { return states.back(); }

    const QByteArray& input;
    QTextCursor cursor;
    qsizetype pos = 0;
    std::vector<GroupState> states;
    int groupsBeyondLimit = 0; // groups opened past the nesting limit, counted but not kept
    int fallbackLeft = 0;
    int defaultFont = 0;
    QMap<int, QString> fonts;
    int fontNumber = -1; // the font table entry being read
    QString fontName;
    QList<QColor> colors;
    QColor color; // the colour table entry being read
    QString runText;
    CharState runChars;
    QList<std::pair<QString, QTextCharFormat>> paragraphRuns;
    bool paragraphWritten = false;
};
