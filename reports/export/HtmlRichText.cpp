/*
 * Rebuilds rich text as HTML of its own making. paragraphs() loads the source into a
 * QTextDocument, writes one p per block, styled by blockStyle() and prefixed by listMark(), and
 * one span per fragment, styled by charStyle() and filled by runText(). Every style string is
 * HTML-escaped before it goes into an attribute, and font families pass through cssString().
 */
#include "reports/export/HtmlRichText.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace {

// Fixed notation with one decimal, so 12.345 becomes "12.3" and 4 becomes "4.0".
QString number(double value) {
    return QString::number(value, 'f', 1);
}

// Right is tested first, then centre, then justify; left or no alignment gives no declaration, so
// the page's default applies.
QString alignment(Qt::Alignment align) {
    if (align & Qt::AlignRight)
        return QStringLiteral("text-align:right;");
    if (align & Qt::AlignHCenter)
        return QStringLiteral("text-align:center;");
    if (align & Qt::AlignJustify)
        return QStringLiteral("text-align:justify;");
    return {};
}

// CSS margin order is top, right, bottom, left: with a left margin of 0 and indent 2 the last
// value is 80.0px.
QString blockStyle(const QTextBlockFormat& format) {
    // An indent step is 40 pixels, as the text document lays it out.
    return QStringLiteral("margin:%1px %2px %3px %4px;")
               .arg(number(format.topMargin()), number(format.rightMargin()), number(format.bottomMargin()),
                    number(format.leftMargin() + 40.0 * format.indent())) +
           alignment(format.alignment());
}

QString charStyle(const QTextCharFormat& format) {
    QString style = HtmlRichText::fontStyle(format.font());
    // Colours are written only when the format sets a brush, so unset ones inherit from the page.
    if (format.foreground().style() != Qt::NoBrush)
        style += QStringLiteral("color:") + format.foreground().color().name() + QLatin1Char(';');
    if (format.background().style() != Qt::NoBrush)
        style += QStringLiteral("background-color:") + format.background().color().name() + QLatin1Char(';');
    return style;
}

// The run's text escaped, its line breaks as breaks; pictures and other objects are left out.
QString runText(QString text) {
    text.remove(QChar::ObjectReplacementCharacter);
    // Splitting before escaping keeps the br tags themselves from being escaped.
    QStringList lines = text.split(QChar::LineSeparator);
    for (QString& line : lines)
        line = line.toHtmlEscaped();
    return lines.join(QStringLiteral("<br/>"));
}

QString listMark(const QTextBlock& block) {
    const QTextList* list = block.textList();
    if (list == nullptr)
        return {};
    const QString numbered = list->itemText(block);
    // When the list gives no item text, a bullet (U+2022) stands in; a space always follows the
    // mark.
    return (numbered.isEmpty() ? QString(QChar(0x2022)) : numbered) + QLatin1Char(' ');
}

} // namespace

namespace HtmlRichText {

QString paragraphs(const QString& richText) {
    QTextDocument document;
    document.setHtml(richText);
    QString html;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        html += QStringLiteral("<p style=\"") + blockStyle(block.blockFormat()).toHtmlEscaped() +
                QStringLiteral("\">") + listMark(block).toHtmlEscaped();
        for (auto run = block.begin(); !run.atEnd(); ++run) {
            const QTextFragment fragment = run.fragment();
            if (fragment.isValid())
                html += QStringLiteral("<span style=\"") + charStyle(fragment.charFormat()).toHtmlEscaped() +
                        QStringLiteral("\">") + runText(fragment.text()) + QStringLiteral("</span>");
        }
        html += QStringLiteral("</p>");
    }
    return html;
}

QString fontStyle(const QFont& font) {
    // The family may come from a report's file: only as an escaped CSS string.
    QString style = QStringLiteral("font-family:") + cssString(font.family()) + QLatin1Char(';');
    // pointSizeF() is -1 for a font sized in pixels, so no size is written then.
    if (font.pointSizeF() > 0)
        style += QStringLiteral("font-size:") + QString::number(font.pointSizeF()) + QStringLiteral("pt;");
    if (font.bold())
        style += QStringLiteral("font-weight:bold;");
    if (font.italic())
        style += QStringLiteral("font-style:italic;");
    // Only one text-decoration is written: underline wins when the font has both.
    if (font.underline())
        style += QStringLiteral("text-decoration:underline;");
    else if (font.strikeOut())
        style += QStringLiteral("text-decoration:line-through;");
    return style;
}

QString cssString(const QString& text) {
    QString css = QStringLiteral("'");
    // Going by code points makes a character outside the Basic Multilingual Plane one escape
    // rather than two surrogate halves; the cast below only ever sees ASCII.
    for (const char32_t c : text.toUcs4()) {
        if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U' ')
            css += QChar(char16_t(c));
        else
            css += QLatin1Char('\\') + QString::number(uint(c), 16) + QLatin1Char(' ');
    }
    return css + QLatin1Char('\'');
}

} // namespace HtmlRichText
