#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// Markers such as "<NomeInstituicao>" inside rich text (RTF): finding them in the text a reader sees, and
// putting values in their place.
class RtfMarkers {
public:
    using Replacement = std::pair<QString, QString>; // marker, value

    // True when the text of the rich text shows the marker exactly (case included), also when
    // formatting words or line ends of the file split it.
    static bool contains(const QByteArray& rtf, const QString& marker);

    // Each marker, found without regard to case, replaced by its value, written as rich-text characters so
    // that braces, backslashes and accented letters in a value keep the rich text valid. Where a marker
    // stands whole in the file the rest of the file is kept byte for byte. A marker split by formatting is
    // replaced through a read and a write of the document, taking the format of its first character; the file
    // is then as the writer writes it. One pass: a value that holds a marker is not replaced again.
    static QByteArray replace(const QByteArray& rtf, const QList<Replacement>& replacements);
    static QByteArray replace(const QByteArray& rtf, const QString& marker, const QString& value);

private:
    struct Match {
        qsizetype position;
        qsizetype replacement; // index into the replacements
    };

    static QList<Match> find(const QString& text, const QList<Replacement>& replacements);
    static QByteArray replaceInFile(const QByteArray& rtf, const QList<Replacement>& replacements,
                                    const QList<Match>& matches);
    static QByteArray replaceInDocument(const QByteArray& rtf, const QList<Replacement>& replacements);
    static QString visibleText(const QByteArray& rtf);
    static bool endsInControlWord(const QByteArray& rtf, qsizetype end);
};
