#include "reports/export/RtfExport.h"

#include "core/richtext/RtfWriter.h"
#include "reports/engine/PreparedReport.h"
#include "reports/engine/TextMeasure.h"
#include "reports/export/ExportFile.h"
#include "reports/export/LinhasTexto.h"

#include <QAbstractTextDocumentLayout>
#include <QIODevice>
#include <QTextBlock>
#include <QTextDocument>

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

// The pages one after the other, each from the top down, as paragraphs written straight from what the
// page holds.
class PageWriter {
public:
    PageWriter(RtfWriter& rtf, const Paper& paper) : rtf(rtf), paper(paper) {}

    bool wroteAny() const { return paragraphs > 0; }

    void write(const PreparedReport& pageReport, const PreparedPage& page) {
        report = &pageReport;
        pageBreak = pages++ > 0;
        bottom = paper.top;
        std::vector<TextItem> texts;
        texts.reserve(page.items.size());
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
        if (pageBreak) {
            begin({}, {}, paper.top);
            rtf.endParagraph();
        }
    }

private:
    // A paragraph placed at a height of the page, starting the page when it is the first of it.
    void begin(Qt::Alignment alignment, RtfWriter::Placement placement, double top) {
        placement.top = qMax(0.0, top - bottom);
        placement.pageBreak = placement.pageBreak || pageBreak;
        pageBreak = false;
        ++paragraphs;
        rtf.paragraph(alignment, &placement);
    }

    // A box's indents from the margins.
    void indent(RtfWriter::Placement& placement, const QRectF& box) const {
        placement.left = qMax(0.0, box.left() - paper.left);
        placement.right = qMax(0.0, paper.left + paper.width() - box.right());
    }

    // The style of a text, worked out once for each font and colour of a report.
    const RtfWriter::Style& styleOf(const TextItem& text) {
        const auto key = std::tuple{report, text.font, text.color.isValid() ? text.color.rgba() : 0};
        auto found = styles.find(key);
        if (found == styles.end())
            found = styles.emplace(key, rtf.styleOf(report->fonts.value(text.font), text.color)).first;
        return found->second;
    }

    static Qt::Alignment horizontal(const TextItem& text) {
        return text.alignment & Qt::AlignHorizontal_Mask;
    }

    // A line placed `above` pixels higher than it printed, when there is room.
    void writeLine(const LinhasTexto::Linha& line, double above = 0) {
        const double top = qMax(bottom, line.topo - above);
        RtfWriter::Placement placement;
        placement.lineHeight = line.fundo - line.topo;
        if (line.textos.size() == 1) {
            indent(placement, line.textos.front().rect);
            begin(horizontal(line.textos.front()), std::move(placement), top);
            rtf.text(line.textos.front().text, styleOf(line.textos.front()));
        } else {
            writeColumns(placement, line, top);
        }
        rtf.endParagraph();
        bottom = line.fundo;
    }

    // Texts side by side, each after a tab to a stop at its left edge, centre or right edge.
    void writeColumns(RtfWriter::Placement& placement, const LinhasTexto::Linha& line, double top) {
        tabbed.clear();
        double last = 0;
        for (const TextItem& text : line.textos) {
            QTextOption::Tab tab(text.rect.left() - paper.left, QTextOption::LeftTab);
            if (horizontal(text) & Qt::AlignRight)
                tab = QTextOption::Tab(text.rect.right() - paper.left, QTextOption::RightTab);
            else if (horizontal(text) & Qt::AlignHCenter)
                tab = QTextOption::Tab(text.rect.center().x() - paper.left, QTextOption::CenterTab);
            const bool stop = tab.position > last + 0.5;
            if (stop) {
                placement.tabs << tab;
                last = tab.position;
            }
            tabbed.push_back(stop);
        }
        begin({}, std::move(placement), top);
        for (std::size_t i = 0; i < line.textos.size(); ++i) {
            const RtfWriter::Style& style = styleOf(line.textos[i]);
            if (tabbed[i])
                rtf.text(u"\t", style);
            else if (i > 0)
                rtf.text(u" ", style);
            rtf.text(line.textos[i].text, style);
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
            const QTextBlockFormat format = paragraph.blockFormat();
            RtfWriter::Placement placement = RtfWriter::placementOf(format);
            indent(placement, rich.rect);
            begin(format.alignment(), std::move(placement), rich.rect.top() + place.top() - rich.offset);
            rtf.block(paragraph, true);
            rtf.endParagraph();
            bottom = rich.rect.top() + place.bottom() - rich.offset;
        }
    }

    void writeImage(const ImageItem& image) {
        const QImage picture = image.source.isValid() ? image.image.copy(image.source.toRect()) : image.image;
        if (picture.isNull())
            return;
        RtfWriter::Placement placement;
        indent(placement, image.target);
        begin({}, std::move(placement), image.target.top());
        rtf.picture(picture, image.target.width(), image.target.height());
        rtf.endParagraph();
        bottom = image.target.bottom();
    }

    RtfWriter& rtf;
    const Paper& paper;
    const PreparedReport* report = nullptr;
    bool pageBreak = false;
    int pages = 0;
    int paragraphs = 0;
    double bottom = 0; // of what the page holds so far
    std::vector<bool> tabbed;
    std::map<QString, std::unique_ptr<QTextDocument>> documents;
    std::map<std::tuple<const PreparedReport*, int, QRgb>, RtfWriter::Style> styles;
};

} // namespace

QByteArray RtfExport::rtf(const QList<const PreparedReport*>& reports) {
    const Paper paper = paperOf(reports);
    const bool hasFont = !reports.isEmpty() && !reports.first()->fonts.isEmpty();
    RtfWriter rtf(hasFont ? reports.first()->fonts.first() : QFont());
    PageWriter writer(rtf, paper);
    for (const PreparedReport* report : reports) {
        for (const PreparedPage& page : report->pages)
            writer.write(*report, page);
    }
    // A file of no pages still holds one empty paragraph.
    if (!writer.wroteAny()) {
        rtf.paragraph({}, nullptr);
        rtf.endParagraph();
    }
    return rtf.file(paper.words());
}

void RtfExport::write(const QList<const PreparedReport*>& reports, const QString& fileName) {
    const QByteArray bytes = rtf(reports);
    ExportFile::write(fileName, [&](QIODevice& device) { device.write(bytes); });
}
