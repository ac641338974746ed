#include "reports/export/RtfExport.h"

#include "core/richtext/RtfWriter.h"
#include "reports/engine/PreparedReport.h"
#include "reports/engine/TextMeasure.h"
#include "reports/export/ExportFile.h"
#include "reports/export/LinhasTexto.h"

#include <QAbstractTextDocumentLayout>
#include <QIODevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

#include <map>
#include <memory>
#include <tuple>

namespace {

// How much higher than it printed the last line of a page (its footer) may go: a word processor lays out
// rich text and pictures a little taller than the page did, and the footer must not be pushed onto a page
// of its own.
constexpr double FootSlack = 24;

// The paper of the first page and the margins around what the pages hold, in pixels at 96 per inch: the
// foot's margin leaves room for the lowest text of any page, the page footer among them.
struct Paper {
    QSizeF size{794, 1123};
    double left = 0;
    double top = 0;
    double bottom = 0;

    double width() const { return size.width() - 2 * left; }

    QByteArray words() const {
        const auto twips = [](double pixels) { return QByteArray::number(qRound(pixels * 15)); };
        QByteArray words = "\\paperw" + twips(size.width()) + "\\paperh" + twips(size.height());
        if (size.width() > size.height())
            words += "\\landscape";
        return words + "\\margl" + twips(left) + "\\margr" + twips(left) + "\\margt" + twips(top) +
               "\\margb" + twips(bottom) + "\r\n";
    }
};

QRectF boxOf(const PageItem& item) {
    if (const auto* text = std::get_if<TextItem>(&item))
        return text->rect;
    if (const auto* rich = std::get_if<RichTextItem>(&item))
        return rich->rect;
    if (const auto* image = std::get_if<ImageItem>(&item))
        return image->target;
    return {};
}

Paper paperOf(const QList<const PreparedReport*>& reports) {
    Paper paper;
    if (reports.isEmpty() || reports.first()->pages.empty())
        return paper;
    paper.size = reports.first()->pages.front().size;
    QRectF content;
    for (const PageItem& item : reports.first()->pages.front().items)
        content |= boxOf(item);
    if (content.isValid()) {
        paper.left = qBound(0.0, content.left(), paper.size.width() / 4);
        paper.top = qBound(0.0, content.top(), paper.size.height() / 4);
    }
    double lowest = paper.top;
    for (const PreparedReport* report : reports) {
        for (const PreparedPage& page : report->pages) {
            for (const PageItem& item : page.items)
                lowest = qMax(lowest, boxOf(item).bottom());
        }
    }
    paper.bottom = qBound(0.0, paper.size.height() - lowest, paper.top);
    return paper;
}

// The pages one after the other into a document, each from the top down, as paragraphs.
class PageWriter {
public:
    // The document is changed in one edit, so that it is not laid out again at each step.
    PageWriter(QTextDocument& document, const Paper& paper) : cursor(&document), paper(paper) {
        cursor.beginEditBlock();
    }
    ~PageWriter() { cursor.endEditBlock(); }

    void write(const PreparedReport& pageReport, const PreparedPage& page) {
        report = &pageReport;
        pageBreak = pages++ > 0;
        bottom = paper.top;
        std::vector<TextItem> texts;
        std::multimap<double, const PageItem*> blocks;
        for (const PageItem& item : page.items) {
            if (const auto* text = std::get_if<TextItem>(&item))
                texts.push_back(*text);
            else if (std::holds_alternative<RichTextItem>(item) || std::holds_alternative<ImageItem>(item))
                blocks.emplace(boxOf(item).top(), &item);
        }
        std::vector<LinhasTexto::Linha> lines = LinhasTexto::linhas(std::move(texts));
        auto line = lines.begin();
        auto block = blocks.begin();
        while (line != lines.end() || block != blocks.end()) {
            if (block == blocks.end() || (line != lines.end() && line->topo <= block->first)) {
                const bool last = line + 1 == lines.end() && block == blocks.end();
                writeLine(*line++, last ? FootSlack : 0);
            } else {
                if (const auto* rich = std::get_if<RichTextItem>(block->second))
                    writeRichText(*rich);
                else
                    writeImage(std::get<ImageItem>(*block->second));
                ++block;
            }
        }
        if (pageBreak)
            newBlock(QTextBlockFormat(), paper.top);
    }

private:
    // A paragraph placed at a height of the page, starting the page when it is the first of it.
    void newBlock(QTextBlockFormat format, double top) {
        format.setTopMargin(qMax(0.0, top - bottom));
        if (pageBreak)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        pageBreak = false;
        if (first) {
            cursor.setBlockFormat(format);
            first = false;
        } else {
            cursor.insertBlock(format, QTextCharFormat());
        }
    }

    // A box's indents from the margins.
    void indent(QTextBlockFormat& format, const QRectF& box) const {
        format.setLeftMargin(qMax(0.0, box.left() - paper.left));
        format.setRightMargin(qMax(0.0, paper.left + paper.width() - box.right()));
    }

    // The character format of a text, made once for each font and colour of a report.
    const QTextCharFormat& formatOf(const TextItem& text) {
        const auto key = std::tuple{report, text.font, text.color.isValid() ? text.color.rgba() : 0};
        auto found = charFormats.find(key);
        if (found == charFormats.end()) {
            QTextCharFormat format;
            format.setFont(report->fonts.value(text.font), QTextCharFormat::FontPropertiesAll);
            if (text.color.isValid())
                format.setForeground(text.color);
            found = charFormats.emplace(key, format).first;
        }
        return found->second;
    }

    static Qt::Alignment horizontal(const TextItem& text) {
        return text.alignment & Qt::AlignHorizontal_Mask;
    }

    // A line placed `above` pixels higher than it printed, when there is room.
    void writeLine(const LinhasTexto::Linha& line, double above = 0) {
        const double top = qMax(bottom, line.topo - above);
        QTextBlockFormat format;
        format.setLineHeight(line.fundo - line.topo, QTextBlockFormat::FixedHeight);
        if (line.textos.size() == 1) {
            indent(format, line.textos.front().rect);
            format.setAlignment(horizontal(line.textos.front()));
            newBlock(format, top);
            cursor.insertText(line.textos.front().text, formatOf(line.textos.front()));
        } else {
            writeColumns(format, line, top);
        }
        bottom = line.fundo;
    }

    // Texts side by side, each after a tab to a stop at its left edge, centre or right edge.
    void writeColumns(QTextBlockFormat& format, const LinhasTexto::Linha& line, double top) {
        QList<QTextOption::Tab> tabs;
        QList<bool> tabbed;
        double last = 0;
        for (const TextItem& text : line.textos) {
            QTextOption::Tab tab(text.rect.left() - paper.left, QTextOption::LeftTab);
            if (horizontal(text) & Qt::AlignRight)
                tab = QTextOption::Tab(text.rect.right() - paper.left, QTextOption::RightTab);
            else if (horizontal(text) & Qt::AlignHCenter)
                tab = QTextOption::Tab(text.rect.center().x() - paper.left, QTextOption::CenterTab);
            const bool stop = tab.position > last + 0.5;
            if (stop) {
                tabs << tab;
                last = tab.position;
            }
            tabbed << stop;
        }
        format.setTabPositions(tabs);
        newBlock(format, top);
        for (std::size_t i = 0; i < line.textos.size(); ++i) {
            const QString separator = tabbed[qsizetype(i)] ? QStringLiteral("\t")
                                      : i > 0              ? QStringLiteral(" ")
                                                           : QString();
            cursor.insertText(separator + line.textos[i].text, formatOf(line.textos[i]));
        }
    }

    // The paragraphs of a block of rich text that start in the part of it this box shows.
    void writeRichText(const RichTextItem& rich) {
        std::unique_ptr<QTextDocument>& source = documents[rich.html];
        if (!source) {
            source = std::make_unique<QTextDocument>();
            source->setHtml(rich.html);
            TextMeasure::prepare(*source, rich.rect.width());
        }
        for (QTextBlock paragraph = source->begin(); paragraph.isValid(); paragraph = paragraph.next()) {
            const QRectF place = source->documentLayout()->blockBoundingRect(paragraph);
            if (place.top() < rich.offset - 0.5 || place.top() >= rich.offset + rich.rect.height() - 0.5)
                continue;
            QTextBlockFormat format = paragraph.blockFormat();
            indent(format, rich.rect);
            newBlock(format, rich.rect.top() + place.top() - rich.offset);
            QTextCursor selection(paragraph);
            selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.setBlockCharFormat(paragraph.charFormat());
            cursor.insertFragment(selection.selection());
            bottom = rich.rect.top() + place.bottom() - rich.offset;
        }
    }

    void writeImage(const ImageItem& image) {
        const QImage picture = image.source.isValid() ? image.image.copy(image.source.toRect()) : image.image;
        if (picture.isNull())
            return;
        QTextBlockFormat format;
        indent(format, image.target);
        newBlock(format, image.target.top());
        const QString name = QStringLiteral("figura%1").arg(++pictures);
        cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), picture);
        QTextImageFormat shown;
        shown.setName(name);
        shown.setWidth(image.target.width());
        shown.setHeight(image.target.height());
        cursor.insertImage(shown);
        bottom = image.target.bottom();
    }

    QTextCursor cursor;
    const Paper& paper;
    const PreparedReport* report = nullptr;
    bool first = true;
    bool pageBreak = false;
    int pages = 0;
    int pictures = 0;
    double bottom = 0; // of what the page holds so far
    std::map<QString, std::unique_ptr<QTextDocument>> documents;
    std::map<std::tuple<const PreparedReport*, int, QRgb>, QTextCharFormat> charFormats;
};

} // namespace

QByteArray RtfExport::rtf(const QList<const PreparedReport*>& reports) {
    const Paper paper = paperOf(reports);
    QTextDocument document;
    // Built to be written once: no steps kept to undo.
    document.setUndoRedoEnabled(false);
    if (!reports.isEmpty() && !reports.first()->fonts.isEmpty())
        document.setDefaultFont(reports.first()->fonts.first());
    {
        PageWriter writer(document, paper);
        for (const PreparedReport* report : reports) {
            for (const PreparedPage& page : report->pages)
                writer.write(*report, page);
        }
    }
    RtfWriter::Options options;
    options.section = paper.words();
    options.placement = true;
    options.pictures = true;
    return RtfWriter::write(document, options);
}

void RtfExport::write(const QList<const PreparedReport*>& reports, const QString& fileName) {
    const QByteArray bytes = rtf(reports);
    ExportFile::write(fileName, [&](QIODevice& device) { device.write(bytes); });
}
