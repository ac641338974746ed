#pragma once

#include <QFont>
#include <QString>

// Rich text and names for a web page, written from what they mean rather than copied: a block of rich
// text (HTML or anything else a prepared report holds) is read into a text document and written again
// as paragraphs and spans of our own, its texts escaped, so that no tag, attribute or style of the
// source reaches the page.
namespace HtmlRichText {

// The document's paragraphs, each with its alignment and margins, its runs of text with their font,
// weight, slant, lines and colours.
QString paragraphs(const QString& richText);

// The CSS declarations of a font: family, size in points, weight, slant and lines.
QString fontStyle(const QFont& font);

// A quoted CSS string holding text: every character but ASCII letters, digits and spaces written as
// its escape, so that nothing in it can end the string, the declaration or the style sheet.
QString cssString(const QString& text);

} // namespace HtmlRichText
