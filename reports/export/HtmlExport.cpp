#include "reports/export/HtmlExport.h"

#include "reports/engine/PreparedReport.h"
#include "reports/export/ExportFile.h"
#include "reports/export/HtmlRichText.h"
#include "reports/export/Utf8Writer.h"

#include <QBuffer>
#include <QIODevice>

#include <charconv>

namespace {

QString dataUrl(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// Writes the items of the pages to one buffered stream, numbers with one decimal in the C locale.
class HtmlWriter {
public:
    explicit HtmlWriter(QIODevice& device) : out_(device) {}

    void head(const QList<const PreparedReport*>& reports) {
        out_ << "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
                "<meta charset=\"utf-8\"/>\n<title>Relatório</title>\n<style>\n"
                "html{background:#808080}\nbody{margin:0;padding:8px}\n"
                ".w{position:relative;margin:0 auto 8px auto}\n"
                ".p{position:absolute;left:0;background:#fff;overflow:hidden}\n"
                ".s{margin:0;page-break-before:always}\n"
                ".p>*{position:absolute}\n"
                ".r,.i{position:absolute}\n.r{overflow:hidden}\n.r p,.r li{white-space:pre-wrap}\n"
                ".b{position:absolute;background:#000}\n"
                "@media print{html{background:#fff}body{padding:0}.w{margin:0}}\n";
        // The paper of the first page, without margins of its own: each page box holds its margins. A word
        // processor reads the margins only one by one.
        for (const PreparedReport* report : reports) {
            if (report->pages.empty())
                continue;
            out_ << "@page{size:";
            number(report->pages.front().size.width());
            out_ << "px ";
            number(report->pages.front().size.height());
            out_ << "px;margin-top:0cm;margin-bottom:0cm;margin-left:0cm;margin-right:0cm}\n";
            break;
        }
        // A class for the texts in each font, named after the report and the font. An element has one
        // class only, named with letters, digits and hyphens, and a positioned one says so in its class:
        // a word processor reads no more than that.
        for (int report = 0; report < reports.size(); ++report) {
            const QList<QFont>& fonts = reports[report]->fonts;
            for (int font = 0; font < fonts.size(); ++font)
                out_ << ".t" << report << '-' << font << '{' << HtmlRichText::fontStyle(fonts[font])
                     << "position:absolute;white-space:pre;line-height:normal;color:#000}\n";
        }
        out_ << "</style>\n</head>\n<body>\n";
    }

    // A page is a box holding the page's items placed by position, then a paragraph that starts a new
    // page. The box has no top of its own: a word processor then binds it to that paragraph, which it
    // lays out page by page, where a box placed from the top would be bound to its first page.
    void page(const PreparedPage& page, int report) {
        report_ = report;
        out_ << "<div class=\"w\" style=\"";
        size(page.size);
        out_ << "\"><div class=\"p\" style=\"";
        size(page.size);
        out_ << "\">\n";
        for (const PageItem& item : page.items)
            std::visit(*this, item);
        out_ << "</div><p class=\"s\">&#160;</p></div>\n";
    }

    void tail() {
        out_ << "</body>\n</html>\n";
        out_.flush();
    }

    void operator()(const TextItem& item) {
        out_ << "<div class=\"t" << report_ << '-' << item.font << "\" style=\"";
        box(item.rect);
        if (item.color.isValid() && item.color != Qt::black)
            out_ << "color:" << item.color.name() << ';';
        if (item.alignment & Qt::AlignRight)
            out_ << "text-align:right;";
        else if (item.alignment & Qt::AlignHCenter)
            out_ << "text-align:center;";
        if (item.angle != 0) {
            out_ << "transform:rotate(";
            number(-item.angle);
            out_ << "deg);";
        }
        out_ << "\">";
        escaped(item.text);
        out_ << "</div>\n";
    }

    void operator()(const RichTextItem& item) {
        // The rich text comes from the report's file or its data: it is written again from its document,
        // never copied as markup.
        out_ << "<div class=\"r\" style=\"";
        box(item.rect);
        out_ << "\"><div style=\"margin-top:";
        number(-item.offset);
        out_ << "px\">" << HtmlRichText::paragraphs(item.html) << "</div></div>\n";
    }

    void operator()(const ImageItem& item) {
        const QImage part = item.source.isValid() ? item.image.copy(item.source.toRect()) : item.image;
        out_ << "<img class=\"i\" style=\"";
        box(item.target);
        out_ << "\" src=\"" << dataUrl(part) << "\" alt=\"\"/>\n";
    }

    void operator()(const LineItem& item) {
        svgStart();
        out_ << "<line ";
        attribute("x1", item.line.x1());
        attribute("y1", item.line.y1());
        attribute("x2", item.line.x2());
        attribute("y2", item.line.y2());
        out_ << "stroke=\"" << item.color.name() << "\"/></svg>\n";
    }

    void operator()(const ShapeItem& item) {
        svgStart();
        if (item.shape == ShapeItem::Shape::Rectangle) {
            out_ << "<rect ";
            attribute("x", item.rect.x());
            attribute("y", item.rect.y());
            attribute("width", item.rect.width());
            attribute("height", item.rect.height());
        } else if (item.shape == ShapeItem::Shape::Ellipse) {
            out_ << "<ellipse ";
            attribute("cx", item.rect.center().x());
            attribute("cy", item.rect.center().y());
            attribute("rx", item.rect.width() / 2);
            attribute("ry", item.rect.height() / 2);
        } else {
            out_ << "<polygon points=\"";
            for (qsizetype i = 0; i < item.points.size(); ++i) {
                if (i > 0)
                    out_ << ' ';
                number(item.points[i].x());
                out_ << ',';
                number(item.points[i].y());
            }
            out_ << "\" ";
        }
        out_ << "stroke=\"" << (item.pen.isValid() ? item.pen.name() : QStringLiteral("none")) << "\" fill=\""
             << (item.brush.isValid() ? item.brush.name() : QStringLiteral("none")) << "\"/></svg>\n";
    }

    void operator()(const BarcodeItem& item) {
        for (const QRectF& bar : item.bars) {
            out_ << "<div class=\"b\" style=\"";
            box(bar);
            out_ << "\"></div>";
        }
        out_ << '\n';
    }

private:
    // Written by hand: a text stream's number output goes through the locale for every value.
    void number(double value) {
        char digits[32];
        const auto [end, error] =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 1);
        out_.bytes(digits, error == std::errc() ? end - digits : 0);
    }

    // The text with <, >, & and " as entities, written in runs between them, without a copy of it.
    void escaped(QStringView text) {
        qsizetype from = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char* entity = nullptr;
            switch (text[i].unicode()) {
            case u'<':
                entity = "&lt;";
                break;
            case u'>':
                entity = "&gt;";
                break;
            case u'&':
                entity = "&amp;";
                break;
            case u'"':
                entity = "&quot;";
                break;
            default:
                continue;
            }
            out_ << text.sliced(from, i - from) << entity;
            from = i + 1;
        }
        out_ << text.sliced(from);
    }

    void attribute(const char* name, double value) {
        out_ << name << "=\"";
        number(value);
        out_ << "\" ";
    }

    void size(const QSizeF& size) {
        out_ << "width:";
        number(size.width());
        out_ << "px;height:";
        number(size.height());
        out_ << "px;";
    }

    void box(const QRectF& rect) {
        out_ << "left:";
        number(rect.left());
        out_ << "px;top:";
        number(rect.top());
        out_ << "px;";
        size(rect.size());
    }

    void svgStart() { out_ << "<svg style=\"left:0;top:0;overflow:visible\" width=\"1\" height=\"1\">"; }

    Utf8Writer out_;
    int report_ = 0;
};

} // namespace

void HtmlExport::write(const QList<const PreparedReport*>& reports, QIODevice& device) {
    HtmlWriter writer(device);
    writer.head(reports);
    for (int report = 0; report < reports.size(); ++report) {
        for (const PreparedPage& page : reports[report]->pages)
            writer.page(page, report);
    }
    writer.tail();
}

void HtmlExport::write(const QList<const PreparedReport*>& reports, const QString& fileName) {
    ExportFile::write(fileName, [&](QIODevice& device) { write(reports, device); });
}
