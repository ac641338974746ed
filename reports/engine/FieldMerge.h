#pragma once

#include <QString>

class ReportDataset;

// Puts the values of the current record into the text of a memo or a rich text: each field's mark (its
// name between "<" and ">", in any case) becomes the field's value.
//
// A value never brings its own mark back (it is shown as "<[NAME]>"). Rich text values are embedded in
// rich text without their own outer group; plain values are written as rich-text characters when the
// text is rich text, so braces and backslashes in them keep it valid; a rich text value in a plain
// text gives its plain text. Finally every "\tab\" becomes "\tab \".
class FieldMerge {
public:
    // Without a dataset the text stays as it is.
    static QString merge(const QString& text, const ReportDataset* dataset, int row);

    static bool isRichText(const QString& text);
    // A rich text value as a piece of another rich text: without "{\rtf1" and the closing brace.
    static QString embedded(const QString& rtf);
};
