#include "core/richtext/RtfWriter.h"

#include "core/base/Win1252.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace {

QByteArray number(int value) {
    return QByteArray::number(value);
}

// The character's \'hh escape, or nothing when the code page has no byte for it.
QByteArray codePageEscape(QChar c) {
    const QByteArray byte = Win1252::fromUnicode(QString(c));
    if (byte == "?")
        return {};
    return "\\'" + byte.toHex();
}

// Pixels at 96 per inch in twips.
QByteArray twips(double pixels) {
    return number(qRound(pixels * 15));
}

} // namespace

QByteArray RtfWriter::write(const QTextDocument& document) {
    return write(document, Options());
}

QByteArray RtfWriter::write(const QTextDocument& document, const Options& options) {
    RtfWriter writer(document, options);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        writer.writeBlock(block);
    return writer.header() + options.section + writer.body + "}\r\n";
}

QByteArray RtfWriter::escape(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(code);
        } else if (code >= 0x20 && code < 0x7F) {
            out += char(code);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == u'\n' || c == QChar::ParagraphSeparator) {
            out += "\\par ";
        } else if (c == QChar::LineSeparator) {
            out += "\\line ";
        } else if (code < 0x20 || c == QChar::ObjectReplacementCharacter) {
            // Other control characters and marks of objects left behind carry no text.
        } else if (const QByteArray escaped = codePageEscape(c); !escaped.isEmpty()) {
            out += escaped;
        } else {
            // \uN takes a signed 16-bit number; the group keeps the one-character fallback right
            // even inside text that counts fallbacks differently.
            out += "{\\uc1\\u" + number(code > 0x7FFF ? int(code) - 0x10000 : int(code)) + "?}";
        }
    }
    return out;
}

RtfWriter::RtfWriter(const QTextDocument& document, const Options& options)
    : document(document), options(options) {
    // Font 0 is the document's default, the one \deff0 names.
    fonts << document.defaultFont().family();
}

void RtfWriter::writeBlock(const QTextBlock& block) {
    body += "\\pard";
    const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignJustify)
        body += "\\qj";
    else if (alignment & Qt::AlignHCenter)
        body += "\\qc";
    else if (alignment & Qt::AlignRight)
        body += "\\qr";
    if (options.placement)
        writePlacement(block);
    body += ' ';
    bool hasText = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (options.pictures && fragment.isValid() && fragment.charFormat().isImageFormat()) {
            writePicture(fragment.charFormat());
            hasText = true;
            continue;
        }
        QString text = fragment.text();
        text.remove(QChar::ObjectReplacementCharacter);
        if (!fragment.isValid() || text.isEmpty())
            continue;
        writeStyle(fragment.charFormatIndex());
        body += escape(text);
        hasText = true;
    }
    // An empty line keeps the size and font it was given.
    if (!hasText)
        writeStyle(block.charFormatIndex());
    body += "\\par\r\n";
}

void RtfWriter::writePlacement(const QTextBlock& block) {
    const QTextBlockFormat format = block.blockFormat();
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        body += "\\pagebb";
    if (format.leftMargin() > 0)
        body += "\\li" + twips(format.leftMargin());
    if (format.rightMargin() > 0)
        body += "\\ri" + twips(format.rightMargin());
    if (format.topMargin() > 0)
        body += "\\sb" + twips(format.topMargin());
    if (format.lineHeightType() == QTextBlockFormat::FixedHeight)
        body += "\\sl-" + twips(format.lineHeight()) + "\\slmult0";
    for (const QTextOption::Tab& tab : format.tabPositions()) {
        if (tab.type == QTextOption::RightTab)
            body += "\\tqr";
        else if (tab.type == QTextOption::CenterTab)
            body += "\\tqc";
        body += "\\tx" + twips(tab.position);
    }
}

// The picture as PNG in hexadecimal, at the size the document shows it.
void RtfWriter::writePicture(const QTextCharFormat& format) {
    const QTextImageFormat image = format.toImageFormat();
    const QImage picture =
        document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
    if (picture.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const double width = image.width() > 0 ? image.width() : picture.width();
    const double height = image.height() > 0 ? image.height() : picture.height();
    body += "{\\pict\\pngblip\\picw" + number(picture.width()) + "\\pich" + number(picture.height()) +
            "\\picwgoal" + twips(width) + "\\pichgoal" + twips(height) + "\r\n";
    const QByteArray hex = png.toHex();
    for (qsizetype at = 0; at < hex.size(); at += 128)
        body += hex.mid(at, 128) + "\r\n";
    body += '}';
}

void RtfWriter::writeStyle(int formatIndex) {
    // A document holds each of its formats once: the style of each is worked out once.
    auto found = styles.find(formatIndex);
    if (found == styles.end())
        found = styles.insert(formatIndex, styleOf(document.allFormats().at(formatIndex).toCharFormat()));
    const Style style = *found;
    const bool all = !current.has_value();
    QByteArray words;
    if (all || style.font != current->font)
        words += "\\f" + number(style.font);
    if (all || style.halfPoints != current->halfPoints)
        words += "\\fs" + number(style.halfPoints);
    if (all || style.bold != current->bold)
        words += style.bold ? "\\b" : "\\b0";
    if (all || style.italic != current->italic)
        words += style.italic ? "\\i" : "\\i0";
    if (all || style.underline != current->underline)
        words += style.underline ? "\\ul" : "\\ulnone";
    if (all || style.strike != current->strike)
        words += style.strike ? "\\strike" : "\\strike0";
    if (all || style.color != current->color)
        words += "\\cf" + number(style.color);
    if (!words.isEmpty())
        body += words + ' ';
    current = style;
}

RtfWriter::Style RtfWriter::styleOf(const QTextCharFormat& format) {
    Style style;
    QString family;
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty())
        family = families.first();
    if (family.isEmpty())
        family = format.property(QTextFormat::FontFamily).toString();
    style.font = family.isEmpty() ? 0 : fontIndex(family);

    qreal points = document.defaultFont().pointSizeF();
    if (format.hasProperty(QTextFormat::FontPointSize))
        points = format.fontPointSize();
    else if (format.hasProperty(QTextFormat::FontSizeAdjustment))
        points = format.font().pointSizeF(); // a heading's size, scaled from the document's font

    if (points <= 0 && format.hasProperty(QTextFormat::FontPixelSize))
        points = format.intProperty(QTextFormat::FontPixelSize) * 0.75; // pixels of a 96 dpi screen
    style.halfPoints = points > 0 ? std::clamp(qRound(points * 2), 2, 3276) : 24;

    style.bold = format.fontWeight() >= QFont::DemiBold;
    style.italic = format.fontItalic();
    style.underline = format.fontUnderline();
    style.strike = format.fontStrikeOut();
    style.color = format.foreground().style() == Qt::NoBrush ? 0 : colorIndex(format.foreground().color());
    return style;
}

int RtfWriter::fontIndex(const QString& family) {
    qsizetype index = fonts.indexOf(family);
    if (index < 0) {
        fonts << family;
        index = fonts.size() - 1;
    }
    return int(index);
}

int RtfWriter::colorIndex(const QColor& color) {
    const QRgb rgb = color.rgb();
    const auto same = [rgb](const QColor& c) { return c.rgb() == rgb; };
    auto it = std::find_if(colors.cbegin(), colors.cend(), same);
    if (it == colors.cend()) {
        colors << QColor::fromRgb(rgb);
        it = colors.cend() - 1;
    }
    // Entry 0 of the table is the automatic colour.
    return int(it - colors.cbegin()) + 1;
}

QByteArray RtfWriter::header() const {
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl";
    for (qsizetype i = 0; i < fonts.size(); ++i)
        out += "{\\f" + number(int(i)) + "\\fnil\\fcharset0 " + escape(fonts.at(i)) + ";}";
    out += "}\r\n{\\colortbl ;";
    for (const QColor& color : colors)
        out += "\\red" + number(color.red()) + "\\green" + number(color.green()) + "\\blue" +
               number(color.blue()) + ';';
    out += "}\r\n\\viewkind4\\uc1\r\n";
    return out;
}
