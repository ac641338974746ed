#include "core/richtext/RtfMarkers.h"

#include "core/richtext/RtfReader.h"
#include "core/richtext/RtfWriter.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool RtfMarkers::contains(const QByteArray& rtf, const QString& marker) {
    return !marker.isEmpty() && visibleText(rtf).contains(marker, Qt::CaseSensitive);
}

QByteArray RtfMarkers::replace(const QByteArray& rtf, const QString& marker, const QString& value) {
    return replace(rtf, {{marker, value}});
}

QByteArray RtfMarkers::replace(const QByteArray& rtf, const QList<Replacement>& replacements) {
    // Markers are plain characters, so the bytes of the file read as Latin-1 keep their positions.
    const QList<Match> matches = find(QString::fromLatin1(rtf), replacements);
    const QByteArray replaced = replaceInFile(rtf, replacements, matches);
    // Markers that the values bring along are expected in the result; any other one was split in the
    // file by formatting or a line end, and only the document shows it whole.
    qsizetype brought = 0;
    for (const Match& match : matches)
        brought += find(replacements.at(match.replacement).second, replacements).size();
    if (find(visibleText(replaced), replacements).size() <= brought)
        return replaced;
    return replaceInDocument(rtf, replacements);
}

QList<RtfMarkers::Match> RtfMarkers::find(const QString& text, const QList<Replacement>& replacements) {
    QList<Match> matches;
    // The next occurrence of each marker at or after `from`: -1 once there is none, searched again
    // only when a match passed over it.
    QList<qsizetype> next;
    for (const Replacement& replacement : replacements)
        next << (replacement.first.isEmpty() ? -1 : text.indexOf(replacement.first, 0, Qt::CaseInsensitive));
    qsizetype from = 0;
    for (;;) {
        qsizetype best = -1;
        for (qsizetype i = 0; i < replacements.size(); ++i) {
            if (next[i] < 0)
                continue;
            if (next[i] < from)
                next[i] = text.indexOf(replacements.at(i).first, from, Qt::CaseInsensitive);
            if (next[i] >= 0 && (best < 0 || next[i] < next[best]))
                best = i;
        }
        if (best < 0)
            return matches;
        matches.append({next[best], best});
        // Left to right, never inside what was just matched.
        from = next[best] + replacements.at(best).first.size();
    }
}

QByteArray RtfMarkers::replaceInFile(const QByteArray& rtf, const QList<Replacement>& replacements,
                                     const QList<Match>& matches) {
    QByteArray out;
    out.reserve(rtf.size());
    qsizetype from = 0;
    for (const Match& match : matches) {
        const auto& [marker, value] = replacements.at(match.replacement);
        out.append(rtf.constData() + from, match.position - from);
        // A word the marker ended would otherwise run on into the value's letters or digits.
        if (endsInControlWord(rtf, match.position))
            out += ' ';
        out += RtfWriter::escape(value);
        from = match.position + marker.size();
    }
    out.append(rtf.constData() + from, rtf.size() - from);
    return out;
}

QByteArray RtfMarkers::replaceInDocument(const QByteArray& rtf, const QList<Replacement>& replacements) {
    QTextDocument document;
    RtfReader::read(rtf, document);
    // Plain-text positions are document positions: one character per character and per block end.
    const QList<Match> matches = find(document.toPlainText(), replacements);
    for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
        const auto& [marker, value] = replacements.at(it->replacement);
        QTextCursor cursor(&document);
        cursor.setPosition(it->position + 1);
        const QTextCharFormat format = cursor.charFormat(); // that of the marker's first character
        cursor.setPosition(it->position);
        cursor.setPosition(it->position + marker.size(), QTextCursor::KeepAnchor);
        cursor.insertText(value, format);
    }
    return RtfWriter::write(document);
}

QString RtfMarkers::visibleText(const QByteArray& rtf) {
    QTextDocument document;
    RtfReader::read(rtf, document);
    return document.toPlainText();
}

bool RtfMarkers::endsInControlWord(const QByteArray& rtf, qsizetype end) {
    qsizetype i = end;
    while (i > 0 && isDigit(rtf[i - 1]))
        --i;
    if (i < end && i > 0 && rtf[i - 1] == '-')
        --i;
    const qsizetype lettersEnd = i;
    while (i > 0 && isLetter(rtf[i - 1]))
        --i;
    if (i == lettersEnd || i == 0 || rtf[i - 1] != '\\')
        return false;
    // The backslash begins a word only when it is not itself escaped by an odd run before it.
    qsizetype backslashes = 0;
    for (qsizetype j = i - 1; j >= 0 && rtf[j] == '\\'; --j)
        ++backslashes;
    return backslashes % 2 == 1;
}
