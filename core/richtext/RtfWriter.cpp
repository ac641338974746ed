/*
 * Turns a text document into RTF bytes. write creates a writer, passes each block through
 * writeBlock, and finally calls file. Fonts and colours are numbered as the styles of the text are
 * worked out, so file can only write the tables, and put them before the body, once the whole body
 * is done. Character formatting is written as the difference from the last style written, which
 * current holds across paragraphs. The styled flag tells endParagraph whether anything in the
 * paragraph has set a style.
 */
#include "core/richtext/RtfWriter.h"

#include "core/base/Win1252.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <charconv>

// Writes with Options at their defaults.
QByteArray RtfWriter::write(const QTextDocument& document) {
    return write(document, Options());
}

QByteArray RtfWriter::write(const QTextDocument& document, const Options& options) {
    // The default family becomes font 0, which the header names as the default with \deff0.
    RtfWriter writer(document.defaultFont());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        writer.writeBlock(block, options);
    return writer.file(options.section);
}

QByteArray RtfWriter::escape(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    escape(text, out);
    return out;
}

void RtfWriter::escape(QStringView text, QByteArray& out) {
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
        } else if (const char byte = Win1252::byteOf(code); byte != '?') {
            static constexpr char hex[] = "0123456789abcdef";
            const auto value = static_cast<unsigned char>(byte);
            out += "\\'";
            out += hex[value >> 4];
            out += hex[value & 0xF];
        } else {
            // \uN takes a signed 16-bit number; the group keeps the one-character fallback right
            // even inside text that counts fallbacks differently.
            out += "{\\uc1\\u" + QByteArray::number(code > 0x7FFF ? int(code) - 0x10000 : int(code)) + "?}";
        }
    }
}

// The body reserves 64 KiB in advance.
RtfWriter::RtfWriter(const QFont& defaultFont) : defaultFont(defaultFont) {
    fonts << defaultFont.family();
    body.reserve(64 * 1024);
}

// Only a fixed line height is kept; any other line height type leaves lineHeight empty.
RtfWriter::Placement RtfWriter::placementOf(const QTextBlockFormat& format) {
    Placement placement;
    placement.pageBreak = format.pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysBefore);
    placement.left = format.leftMargin();
    placement.right = format.rightMargin();
    placement.top = format.topMargin();
    if (format.lineHeightType() == QTextBlockFormat::FixedHeight)
        placement.lineHeight = format.lineHeight();
    placement.tabs = format.tabPositions();
    return placement;
}

void RtfWriter::writeBlock(const QTextBlock& block, const Options& options) {
    const QTextBlockFormat format = block.blockFormat();
    const Placement placement = placementOf(format);
    // The placement is written only when the options ask for it.
    paragraph(format.alignment(), options.placement ? &placement : nullptr);
    this->block(block, options.pictures);
    endParagraph();
}

void RtfWriter::paragraph(Qt::Alignment alignment, const Placement* placement) {
    body += "\\pard";
    // Only the horizontal bits count, and justify is tested first. Left alignment writes no word,
    // since \pard already resets to it.
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignJustify)
        body += "\\qj";
    else if (alignment & Qt::AlignHCenter)
        body += "\\qc";
    else if (alignment & Qt::AlignRight)
        body += "\\qr";
    if (placement != nullptr)
        writePlacement(*placement);
    // The blank ends the last word so that the paragraph's text cannot run on into it.
    body += ' ';
    styled = false;
}

void RtfWriter::writePlacement(const Placement& placement) {
    if (placement.pageBreak)
        body += "\\pagebb";
    if (placement.left > 0) {
        body += "\\li";
        twips(placement.left);
    }
    if (placement.right > 0) {
        body += "\\ri";
        twips(placement.right);
    }
    if (placement.top > 0) {
        body += "\\sb";
        twips(placement.top);
    }
    if (placement.lineHeight) {
        // A negative \sl with \slmult0 asks for an exact line height: 20 px gives \sl-300.
        body += "\\sl-";
        twips(*placement.lineHeight);
        body += "\\slmult0";
    }
    // A left tab has no word of its own; \tqr or \tqc has to come before its \tx.
    for (const QTextOption::Tab& tab : placement.tabs) {
        if (tab.type == QTextOption::RightTab)
            body += "\\tqr";
        else if (tab.type == QTextOption::CenterTab)
            body += "\\tqc";
        body += "\\tx";
        twips(tab.position);
    }
}

void RtfWriter::text(QStringView text, const Style& style) {
    setStyle(style);
    escape(text, body);
    styled = true;
}

void RtfWriter::block(const QTextBlock& block, bool pictures) {
    const QTextDocument& document = *block.document();
    bool written = false;
    // Images become pictures only when the option is set. Otherwise their object character is
    // removed, and the fragment then writes nothing.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (pictures && fragment.isValid() && fragment.charFormat().isImageFormat()) {
            const QTextImageFormat image = fragment.charFormat().toImageFormat();
            picture(document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>(),
                    image.width(), image.height());
            written = true;
            continue;
        }
        QString text = fragment.text();
        text.remove(QChar::ObjectReplacementCharacter);
        if (!fragment.isValid() || text.isEmpty())
            continue;
        setStyle(document, fragment.charFormatIndex());
        escape(text, body);
        written = true;
    }
    // An empty line keeps the size and font it was given.
    if (!written)
        setStyle(document, block.charFormatIndex());
    styled = true;
}

// The picture as PNG in hexadecimal.
void RtfWriter::picture(const QImage& picture, double width, double height) {
    styled = true;
    if (picture.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    body += "{\\pict\\pngblip\\picw";
    number(picture.width());
    body += "\\pich";
    number(picture.height());
    body += "\\picwgoal";
    twips(width > 0 ? width : picture.width());
    body += "\\pichgoal";
    twips(height > 0 ? height : picture.height());
    body += "\r\n";
    const QByteArray hex = png.toHex();
    for (qsizetype at = 0; at < hex.size(); at += 128) {
        body.append(hex.constData() + at, qMin(qsizetype(128), hex.size() - at));
        body += "\r\n";
    }
    body += '}';
}

// When nothing in the paragraph set a style, the document's default style is written before \par.
void RtfWriter::endParagraph() {
    // An empty paragraph keeps the document's font and size.
    if (!styled)
        setStyle(styleOf(QTextCharFormat()));
    body += "\\par\r\n";
}

// The cache is emptied when the document stored for the entry reads as null, which happens for a
// new entry or when the document it was filled for is gone.
void RtfWriter::setStyle(const QTextDocument& document, int formatIndex) {
    // A document holds each of its formats once: the style of each is worked out once.
    DocumentStyles& known = styles[&document];
    if (known.document.isNull()) {
        known.styles.clear();
        known.document = &document;
    }
    auto found = known.styles.constFind(formatIndex);
    if (found == known.styles.constEnd())
        found =
            known.styles.insert(formatIndex, styleOf(document.allFormats().at(formatIndex).toCharFormat()));
    setStyle(*found);
}

// The first call writes every attribute, and later calls write only the ones that changed. For
// example, going from bold to bold italic writes "\i ". The blank is added only when something was
// written.
void RtfWriter::setStyle(const Style& style) {
    const bool all = !current.has_value();
    const qsizetype start = body.size();
    if (all || style.font != current->font) {
        body += "\\f";
        number(style.font);
    }
    if (all || style.halfPoints != current->halfPoints) {
        body += "\\fs";
        number(style.halfPoints);
    }
    if (all || style.bold != current->bold)
        body += style.bold ? "\\b" : "\\b0";
    if (all || style.italic != current->italic)
        body += style.italic ? "\\i" : "\\i0";
    if (all || style.underline != current->underline)
        body += style.underline ? "\\ul" : "\\ulnone";
    if (all || style.strike != current->strike)
        body += style.strike ? "\\strike" : "\\strike0";
    if (all || style.color != current->color) {
        body += "\\cf";
        number(style.color);
    }
    if (body.size() != start)
        body += ' ';
    current = style;
}

RtfWriter::Style RtfWriter::styleOf(const QFont& font, const QColor& color) {
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    if (color.isValid())
        format.setForeground(color);
    return styleOf(format);
}

// The family comes from FontFamilies, then FontFamily, and with neither it is font 0. The size
// comes from the point size, then from a size adjustment, then from pixels. For example, 16 px
// gives 12 pt, which is \fs24. The result is clamped to 2 through 3276 half points.
RtfWriter::Style RtfWriter::styleOf(const QTextCharFormat& format) {
    Style style;
    QString family;
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty())
        family = families.first();
    if (family.isEmpty())
        family = format.property(QTextFormat::FontFamily).toString();
    style.font = family.isEmpty() ? 0 : fontIndex(family);

    qreal points = defaultFont.pointSizeF();
    if (format.hasProperty(QTextFormat::FontPointSize))
        points = format.fontPointSize();
    else if (format.hasProperty(QTextFormat::FontSizeAdjustment))
        points = format.font().pointSizeF(); // a heading's size, scaled from the document's font

    if (points <= 0 && format.hasProperty(QTextFormat::FontPixelSize))
        points = format.intProperty(QTextFormat::FontPixelSize) * 0.75; // pixels of a 96 dpi screen
    style.halfPoints = points > 0 ? std::clamp(qRound(points * 2), 2, 3276) : 24;

    // DemiBold or anything heavier is written as bold.
    style.bold = format.fontWeight() >= QFont::DemiBold;
    style.italic = format.fontItalic();
    style.underline = format.fontUnderline();
    style.strike = format.fontStrikeOut();
    // A foreground with no brush is the automatic colour, 0.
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

// Colours are compared by RGB, with alpha ignored. The index is offset by one because the header
// writes the automatic entry first.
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

// An int needs at most 11 characters, so it fits the 16 bytes. If the conversion fails, nothing is
// appended.
void RtfWriter::number(int value) {
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    body.append(digits, error == std::errc() ? end - digits : 0);
}

// Pixels at 96 per inch in twips.
void RtfWriter::twips(double pixels) {
    number(qRound(pixels * 15));
}

QByteArray RtfWriter::file(const QByteArray& section) const {
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl";
    for (qsizetype i = 0; i < fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(int(i)) + "\\fnil\\fcharset0 " + escape(fonts.at(i)) + ";}";
    out += "}\r\n{\\colortbl ;";
    for (const QColor& color : colors)
        out += "\\red" + QByteArray::number(color.red()) + "\\green" + QByteArray::number(color.green()) +
               "\\blue" + QByteArray::number(color.blue()) + ';';
    out += "}\r\n\\viewkind4\\uc1\r\n";
    out.reserve(out.size() + section.size() + body.size() + 3);
    return out + section + body + "}\r\n";
}
