/*
 * Merges the current record's values into the text of a memo or a rich text. merge finds each
 * field's mark, turns the record's value into text, and passes it to valueFor, which adapts it to
 * whether the target text is rich. isRichText and embedded recognise and reshape RTF values, and
 * plainTextOf parses one through a QTextDocument when the target is plain.
 */
#include "reports/engine/FieldMerge.h"

#include "core/base/Funcoes.h"
#include "core/base/ValueText.h"
#include "core/base/Win1252.h"
#include "core/richtext/RtfReader.h"
#include "core/richtext/RtfWriter.h"
#include "reports/engine/ReportDataset.h"

#include <QTextDocument>

namespace {

QString plainTextOf(const QString& rtf) {
    QTextDocument document;
    // The RTF is turned into Windows-1252 bytes before the reader parses it.
    RtfReader::read(Win1252::fromUnicode(rtf), document);
    return document.toPlainText();
}

// A value as it goes into the text.
QString valueFor(QString value, bool targetIsRich) {
    const bool valueIsRich = FieldMerge::isRichText(value);
    if (valueIsRich)
        return targetIsRich ? FieldMerge::embedded(value) : plainTextOf(value);
    if (!targetIsRich)
        return value;
    // Carriage returns are dropped before escaping, so only the line feed of a CRLF pair reaches
    // the escaper.
    value.remove(QLatin1Char('\r'));
    return QString::fromLatin1(RtfWriter::escape(value));
}

} // namespace

bool FieldMerge::isRichText(const QString& text) {
    // An empty text, or one of only whitespace, is never rich; otherwise the trimmed text must
    // begin with "{\rtf".
    for (const QChar c : text) {
        if (!c.isSpace())
            return text.trimmed().startsWith(QStringLiteral("{\\rtf"));
    }
    return false;
}

QString FieldMerge::embedded(const QString& rtf) {
    QString body = rtf.trimmed();
    // The longer prefix is tried first, so "{\rtf1" also loses its "1".
    if (body.startsWith(QStringLiteral("{\\rtf1")))
        body.remove(0, 6);
    else if (body.startsWith(QStringLiteral("{\\rtf")))
        body.remove(0, 5);
    if (body.endsWith(QLatin1Char('}')))
        body.chop(1);
    // A closing paragraph keeps its mark but no longer ends the group.
    if (body.trimmed().endsWith(QStringLiteral("\\par")))
        body = body.trimmed() + QLatin1Char(' ');
    return body;
}

QString FieldMerge::merge(const QString& text, const ReportDataset* dataset, int row) {
    if (dataset == nullptr)
        return text;
    const bool targetIsRich = isRichText(text);
    QString result = text;
    // The replacements run in dataset order on the growing result, so text put in for one field is
    // still searched for the marks of later fields.
    for (int i = 0; i < dataset->fieldCount(); ++i) {
        const ReportDataset::Field& field = dataset->field(i);
        const QString mark = QLatin1Char('<') + field.name + QLatin1Char('>');
        // The search ignores case, and a field whose mark is absent never has its value read.
        if (!result.contains(mark, Qt::CaseInsensitive))
            continue;
        const QVariant raw = dataset->value(row, i);
        // Strings are used as they are; any other value is printed to the field's scale.
        QString value = raw.typeId() == QMetaType::QString ? raw.toString() : ValueText::of(raw, field.scale);
        value =
            Funcoes::SubstituiTexto(value, mark, QStringLiteral("<[") + field.name + QStringLiteral("]>"));
        result = Funcoes::SubstituiTexto(result, mark, valueFor(value, targetIsRich));
    }
    return Funcoes::SubstituiTexto(result, QStringLiteral("\\tab\\"), QStringLiteral("\\tab \\"));
}
