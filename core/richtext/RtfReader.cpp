/*
 * Reads RTF bytes in one forward scan, driven by the byte under pos. A stack of group states
 * follows the braces: each "{" pushes a copy of the top state and each "}" pops it, so formatting
 * set inside a group ends with it. Characters gather into a run while the character state stays
 * the same. Runs are turned into text formats as they are flushed, and a paragraph word writes the
 * collected runs as one block through the cursor. Font and colour table entries are collected into
 * maps as their groups are read, and charFormat looks them up by number.
 */
#include "core/richtext/RtfReader.h"

#include "core/base/Win1252.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace {

// Deeper groups are counted but share their parent's state, so hostile nesting costs no memory.
constexpr std::size_t maxDepth = 512;

// Groups whose text is not part of the document's body. A reader that knows none of these words must
// not show their contents; the ones marked with "\*" are passed over anyway.
constexpr std::string_view skippedDestinations =
    " stylesheet info pict object objdata header headerl headerr headerf footer footerl footerr footerf"
    " footnote annotation atnid atnauthor listtable listoverridetable revtbl rsidtbl xmlnstbl themedata"
    " colorschememapping datastore latentstyles filetbl pgdsctbl generator userprops docvar mmathPr"
    " ftnsep ftnsepc ftncn aftnsep aftnsepc aftncn template fchars lchars pnseclvl pntxta pntxtb"
    " listpicture bkmkstart bkmkend fldinst datafield shppict nonshppict shpinst xe tc txe wgrffmtfilter ";

// Every kind of underline is shown as the plain one.
constexpr std::string_view underlineWords =
    " ul uld uldash uldashd uldashdd uldb ulth ulthd ulthdash ulthdashd"
    " ulthdashdd ulthldash ulldash ulw ulwave ulhwave ululdbwave ";

// Control words that each stand for one character. \line becomes a line separator so that it stays
// inside the paragraph, and \cell becomes a tab so that table cells read as tab-separated text.
constexpr std::array<std::pair<std::string_view, char16_t>, 13> characterWords = {{
    {"line", 0x2028},
    {"tab", u'\t'},
    {"cell", u'\t'},
    {"emdash", 0x2014},
    {"endash", 0x2013},
    {"bullet", 0x2022},
    {"lquote", 0x2018},
    {"rquote", 0x2019},
    {"ldblquote", 0x201C},
    {"rdblquote", 0x201D},
    {"emspace", 0x2003},
    {"enspace", 0x2002},
    {"qmspace", 0x2005},
}};

// Whether the word is one of the blank-separated words of the list.
bool listed(std::string_view list, const QByteArray& word) {
    // The blanks around the word let only whole entries match, because each list begins and ends
    // with a blank: " ul " is found in the underline list, while " u " is not, even though "ul"
    // starts with it.
    const QByteArray delimited = ' ' + word + ' ';
    return list.find(std::string_view(delimited.constData(), std::size_t(delimited.size()))) != list.npos;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The -1 for a byte that is not hexadecimal is what lets controlSymbol tell a broken \' escape
// from a good one.
int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes a single byte through the Windows-1252 table, so one byte of the file always gives one
// character.
QChar fromCodePage(unsigned char byte) {
    return Win1252::toUnicode(QByteArray(1, char(byte))).at(0);
}

} // namespace

// Only ASCII blanks are skipped, and the comparison is case-sensitive. Any other leading byte,
// "{\RTF", or input shorter than the five bytes makes the check fail, since mid then returns fewer
// bytes.
bool RtfReader::isRtf(const QByteArray& bytes) {
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

// The document is cleared before the check, so it is empty even when false is returned. Any input
// that passes the check gives true, however damaged the rest is.
bool RtfReader::read(const QByteArray& rtf, QTextDocument& document) {
    document.clear();
    if (!isRtf(rtf))
        return false;
    RtfReader reader(rtf, document);
    reader.parse();
    return true;
}

// The bottom state stands for text outside any group. closeGroup never pops it, so state() always
// has an element to return.
RtfReader::RtfReader(const QByteArray& rtf, QTextDocument& document) : input(rtf), cursor(&document) {
    states.emplace_back();
}

// The edit block groups every insertion of the read into one change of the document.
void RtfReader::parse() {
    cursor.beginEditBlock();
    // Every step moves forward by at least one byte, so the pass ends whatever the input.
    while (pos < input.size()) {
        const char c = input[pos++];
        switch (c) {
        case '{':
            fallbackLeft = 0;
            openGroup();
            break;
        case '}':
            fallbackLeft = 0;
            closeGroup();
            break;
        case '\\':
            // A backslash that is the last byte is dropped. After a backslash, a letter starts a
            // control word and any other byte is a control symbol.
            if (pos < input.size() && isLetter(input[pos]))
                controlWord();
            else if (pos < input.size())
                controlSymbol();
            break;
        case '\r':
        case '\n':
            // Line ends in the file are there for the file's sake, not the text's.
            break;
        default:
            if (!consumeFallback())
                character(fromCodePage(static_cast<unsigned char>(c)));
        }
    }
    finish();
    cursor.endEditBlock();
}

// Past maxDepth groups are only counted. Words inside them therefore change the state of the
// deepest group that was kept.
void RtfReader::openGroup() {
    if (states.size() >= maxDepth)
        ++groupsBeyondLimit;
    else
        states.push_back(states.back());
}

// Counted groups are closed first, so that each "}" pairs with the "{" that opened it.
void RtfReader::closeGroup() {
    if (groupsBeyondLimit > 0) {
        --groupsBeyondLimit;
        return;
    }
    if (states.size() <= 1)
        return; // a stray "}" before any group
    // Closing the table group commits the last font even when no ";" ended it. Closing an entry's
    // own group, such as {\f1 Arial;}, leaves the parent still in FontTable, so nothing is
    // committed then.
    const Destination leaving = state().destination;
    states.pop_back();
    if (leaving == Destination::FontTable && state().destination != Destination::FontTable)
        commitFont();
    // The document ends with the group that began it; whatever trails it is not text.
    if (states.size() == 1)
        pos = input.size();
}

// A "-" counts only when a digit follows it. Digits stop adding to the value once it reaches 1e11
// but are still consumed, and the result is clamped to the int range. For example,
// \fs99999999999999 ends at an int of 2147483647.
int RtfReader::readParameter(bool& hasParameter) {
    bool negative = false;
    if (pos + 1 < input.size() && input[pos] == '-' && isDigit(input[pos + 1])) {
        negative = true;
        ++pos;
    }
    qint64 value = 0;
    hasParameter = false;
    while (pos < input.size() && isDigit(input[pos])) {
        hasParameter = true;
        if (value < 100'000'000'000)
            value = value * 10 + (input[pos] - '0');
        ++pos;
    }
    value = negative ? -value : value;
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// \bin is checked before the fallback count because its binary bytes have to be skipped either
// way; any other word may be swallowed as a fallback character.
void RtfReader::controlWord() {
    const qsizetype start = pos;
    while (pos < input.size() && isLetter(input[pos]))
        ++pos;
    const QByteArray word = input.mid(start, pos - start);
    bool hasParameter = false;
    const int parameter = readParameter(hasParameter);
    if (pos < input.size() && input[pos] == ' ')
        ++pos; // the blank that ends a word belongs to it
    if (word == "bin") {
        skipBinary(hasParameter ? parameter : 0);
        return;
    }
    if (consumeFallback())
        return;
    applyWord(word, hasParameter, parameter);
}

// A negative length skips nothing, and a length beyond the input stops at its end.
void RtfReader::skipBinary(int length) {
    pos += std::min<qsizetype>(std::max(length, 0), input.size() - pos);
}

// \* skips the whole group whatever word follows. For \'hh, each digit is consumed only when it is
// hexadecimal: in "\'4z" the 4 is consumed, the escape gives nothing, and z is then read as text.
void RtfReader::controlSymbol() {
    const char c = input[pos++];
    if (c == '*') {
        state().destination = Destination::Skip;
        return;
    }
    int byte = -1;
    if (c == '\'') {
        const int high = pos < input.size() ? hexValue(input[pos]) : -1;
        const int low = high >= 0 && pos + 1 < input.size() ? hexValue(input[pos + 1]) : -1;
        pos += (high >= 0) + (low >= 0);
        if (low < 0)
            return; // a broken escape stands for nothing
        byte = high * 16 + low;
    }
    // A good \'hh escape, like any other symbol, counts as one fallback character.
    if (consumeFallback())
        return;
    switch (c) {
    case '\'':
        character(fromCodePage(static_cast<unsigned char>(byte)));
        break;
    case '\\':
    case '{':
    case '}':
        character(QLatin1Char(c));
        break;
    case '~':
        character(QChar(0x00A0));
        break;
    case '_':
        character(QChar(0x2011));
        break;
    case '\r':
    case '\n':
        // A backslash before a line end in the file ends the paragraph, as \par does.
        endParagraph();
        break;
    default:
        break; // optional hyphens, index marks and unknown symbols show nothing
    }
}

// A skipped group swallows every word, the table words included. Destination words are tested
// before the table handling, so a skipped destination nested in a table still switches to Skip.
void RtfReader::applyWord(const QByteArray& word, bool hasParameter, int parameter) {
    GroupState& group = state();
    if (group.destination == Destination::Skip)
        return;
    if (word == "fonttbl") {
        group.destination = Destination::FontTable;
        return;
    }
    if (word == "colortbl") {
        group.destination = Destination::ColorTable;
        colors.clear();
        color = QColor();
        return;
    }
    if (listed(skippedDestinations, word)) {
        group.destination = Destination::Skip;
        return;
    }
    if (group.destination == Destination::FontTable) {
        // Inside the font table only \f matters. It commits the entry before it, in case no ";"
        // ended it, and then starts a new number.
        if (word == "f") {
            commitFont();
            fontNumber = parameter;
        }
        return;
    }
    if (group.destination == Destination::ColorTable) {
        // The first colour component of an entry makes the entry valid, starting from black, so
        // components that are missing stay 0. An entry with no component stays invalid, which
        // means the automatic colour.
        const int value = std::clamp(parameter, 0, 255);
        if (!color.isValid() && (word == "red" || word == "green" || word == "blue"))
            color = QColor(0, 0, 0);
        if (word == "red")
            color.setRed(value);
        else if (word == "green")
            color.setGreen(value);
        else if (word == "blue")
            color.setBlue(value);
        return;
    }
    // Character formatting words and words that stand for a character are tried first; only the
    // remaining words reach the chain below.
    if (applyCharWord(word, hasParameter, parameter) || applyTextWord(word))
        return;
    if (word == "deff")
        defaultFont = parameter;
    else if (word == "uc")
        group.fallbackLength = hasParameter ? std::clamp(parameter, 0, 10) : 1;
    else if (word == "u")
        unicode(parameter);
    else if (word == "par" || word == "sect" || word == "row")
        endParagraph();
    else if (word == "pard")
        group.alignment = Qt::AlignLeft;
    else if (word == "ql")
        group.alignment = Qt::AlignLeft;
    else if (word == "qc")
        group.alignment = Qt::AlignHCenter;
    else if (word == "qr")
        group.alignment = Qt::AlignRight;
    else if (word == "qj")
        group.alignment = Qt::AlignJustify;
    // Any other word changes nothing that is kept.
}

// For example, \b and \b1 turn bold on, while \b0 turns it off.
bool RtfReader::applyCharWord(const QByteArray& word, bool hasParameter, int parameter) {
    CharState& chars = state().chars;
    // A switch is on when it comes without a number or with one other than 0.
    const bool on = !hasParameter || parameter != 0;
    if (word == "b")
        chars.bold = on;
    else if (word == "i")
        chars.italic = on;
    else if (listed(underlineWords, word))
        chars.underline = on;
    else if (word == "ulnone")
        chars.underline = false;
    else if (word == "strike" || word == "striked")
        chars.strike = on;
    else if (word == "f")
        chars.font = hasParameter ? parameter : 0;
    else if (word == "fs")
        chars.halfPoints = hasParameter && parameter > 0 ? std::min(parameter, 3276) : 24;
    else if (word == "cf")
        chars.color = parameter;
    else if (word == "plain")
        chars = CharState{};
    else
        return false;
    return true;
}

bool RtfReader::applyTextWord(const QByteArray& word) {
    const std::string_view w(word.constData(), std::size_t(word.size()));
    // A linear search over the 13 entries; a word that is not listed returns false and goes on to
    // the other words.
    for (const auto& [name, code] : characterWords) {
        if (name == w) {
            character(QChar(code));
            return true;
        }
    }
    return false;
}

void RtfReader::unicode(int parameter) {
    // The number is a signed 16-bit value: characters above 32767 come negative.
    const int code = parameter < 0 ? parameter + 65536 : parameter;
    if (code >= 0 && code <= 0xFFFF)
        character(QChar(char16_t(code)));
    fallbackLeft = state().fallbackLength;
}

// While the count is above zero, each text byte, escape or control word other than \bin is
// swallowed, one per call.
bool RtfReader::consumeFallback() {
    if (fallbackLeft == 0)
        return false;
    --fallbackLeft;
    return true;
}

// A run keeps the character state of its first character, and a change of state flushes the run
// before the next character is added.
void RtfReader::character(QChar c) {
    switch (state().destination) {
    case Destination::Text:
        // Paragraphs come only from paragraph words; an object mark without its object and control
        // characters mean nothing.
        if (c == QChar::ParagraphSeparator)
            c = QChar::LineSeparator;
        if (c == QChar::ObjectReplacementCharacter || (c.unicode() < 0x20 && c != u'\t'))
            return;
        if (!runText.isEmpty() && runChars != state().chars)
            flushRun();
        if (runText.isEmpty())
            runChars = state().chars;
        runText.append(c);
        break;
    case Destination::FontTable:
        // Each character up to the ";" is added to the name of the font entry being read.
        if (c == u';')
            commitFont();
        else
            fontName.append(c);
        break;
    case Destination::ColorTable:
        if (c == u';') {
            // Positions in colors follow the table, so the leading ";" of a usual table fills
            // index 0, which charFormat never uses.
            colors.append(color); // an entry without colour is the automatic one
            color = QColor();
        }
        break;
    case Destination::Skip:
        break;
    }
}

// An entry with no number or an empty name is dropped. A later entry with the same number replaces
// the earlier one.
void RtfReader::commitFont() {
    const QString name = fontName.trimmed();
    if (fontNumber >= 0 && !name.isEmpty())
        fonts.insert(fontNumber, name);
    fontName.clear();
    fontNumber = -1;
}

// The format is worked out when the run is flushed, from the fonts and colours read up to that
// point.
void RtfReader::flushRun() {
    if (runText.isEmpty())
        return;
    paragraphRuns.append({runText, charFormat(runChars)});
    runText.clear();
}

// A paragraph word inside the font table, the colour table or a skipped group writes nothing.
void RtfReader::endParagraph() {
    if (state().destination == Destination::Text)
        writeParagraph();
}

// The first paragraph fills the block the document already has, and each later one inserts a new
// block. Alignment and formats come from the group state at the paragraph word, not at the
// paragraph's start.
void RtfReader::writeParagraph() {
    flushRun();
    if (paragraphWritten)
        cursor.insertBlock();
    QTextBlockFormat block;
    block.setAlignment(state().alignment);
    cursor.setBlockFormat(block);
    // An empty line keeps its size through the block's own character format.
    cursor.setBlockCharFormat(charFormat(state().chars));
    for (const auto& [text, format] : paragraphRuns)
        cursor.insertText(text, format);
    paragraphRuns.clear();
    paragraphWritten = true;
}

// A file that ends right after a \par therefore gets no empty last block.
void RtfReader::finish() {
    // A last paragraph without its paragraph word still counts when it holds text.
    flushRun();
    if (!paragraphRuns.isEmpty())
        writeParagraph();
}

// Font -1 means the default font, and an unknown number also falls back to it; when neither is in
// the table, no family is set. A colour index of 0, out of range or invalid leaves the default
// foreground.
QTextCharFormat RtfReader::charFormat(const CharState& chars) const {
    QTextCharFormat format;
    auto font = fonts.constFind(chars.font >= 0 ? chars.font : defaultFont);
    if (font == fonts.constEnd())
        font = fonts.constFind(defaultFont);
    if (font != fonts.constEnd())
        format.setFontFamilies({*font});
    format.setFontPointSize(chars.halfPoints / 2.0);
    format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.italic);
    format.setFontUnderline(chars.underline);
    format.setFontStrikeOut(chars.strike);
    if (chars.color > 0 && chars.color < colors.size() && colors.at(chars.color).isValid())
        format.setForeground(colors.at(chars.color));
    return format;
}
