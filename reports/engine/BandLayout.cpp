/*
 * Turns a container's controls into page drawing orders for the current record. layout measures
 * every visible child that is not a container, then derives the container's height from them. It
 * then moves or stretches anchored boxes by the growth, docks them, and emits each box as one or
 * more pieces. measure recurses into panels through layout. Styles, decoded pictures, holder
 * lookups, the name index and each control's last rectangle are kept in hashes on this object, so
 * they last across calls. A holder therefore finds the rectangle its control got in an earlier
 * layout or earlier in the same one.
 */
#include "reports/engine/BandLayout.h"

#include "reports/engine/ControlGeometry.h"
#include "reports/engine/DisplayMask.h"
#include "reports/engine/FieldMerge.h"
#include "reports/engine/LayoutContext.h"
#include "reports/engine/ReportNode.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace {

const QColor borderColor(Qt::black);

bool isMemo(const ReportNode& node) {
    return node.kind() == ObjectKind::Memo || node.kind() == ObjectKind::DataMemo;
}

bool isRich(const ReportNode& node) {
    return node.kind() == ObjectKind::RichText || node.kind() == ObjectKind::DataRichText;
}

bool isControl(const ReportNode& node) {
    return !node.isContainer();
}

QString textOf(const QVariant& value) {
    // Strings are used as they are; any other value goes through the display mask with an empty
    // mask.
    return value.typeId() == QMetaType::QString ? value.toString() : DisplayMask::format(QString(), value);
}

void addLine(std::vector<PageItem>& items, QPointF from, QPointF to) {
    items.emplace_back(LineItem{QLineF(from, to), borderColor});
}

BandLayout::Piece pieceOf(const QRectF& rect, std::vector<PageItem> items) {
    return {rect.top(), rect.bottom(), std::move(items)};
}

} // namespace

BandLayout::BandLayout(LayoutContext& context) : context(context) {
}

// Built once per node for the life of this object, so the output registers a node's font only on
// its first use.
const BandLayout::Style& BandLayout::style(const ReportNode& node) {
    auto it = styles.find(&node);
    if (it == styles.end()) {
        Style style;
        style.font = node.font();
        style.index = context.output().fontIndex(style.font);
        style.color = node.fontColor();
        style.lineHeight = TextMeasure::metrics(style.font).height();
        it = styles.insert(&node, style);
    }
    return *it;
}

// Keyed by node alone: the bytes given on a node's first call decide the image every later call
// returns, and bytes that do not decode are cached as a null image.
const QImage& BandLayout::picture(const ReportNode& node, const QByteArray& bytes) {
    auto it = pictures.find(&node);
    if (it == pictures.end())
        it = pictures.insert(&node, QImage::fromData(bytes));
    return *it;
}

BandLayout::Content BandLayout::layout(const ReportNode& container, double width) {
    std::vector<Box> boxes;
    for (const auto& child : container.children()) {
        // Only visible children that are not containers get a box.
        if (child->visible && isControl(*child))
            boxes.push_back(measure(*child, width));
    }
    double freeBottom = 0;
    double docked = 0;
    // The needed height is the lowest bottom of the free boxes or the summed heights of the top
    // and bottom docked ones, whichever is more. For example, free bottoms 40 and 25 against
    // docked heights 10 and 15 give 40. Boxes with any other dock add nothing.
    for (const Box& box : boxes) {
        if (box.node->dock == Dock::None)
            freeBottom = qMax(freeBottom, box.rect.bottom());
        else if (box.node->dock == Dock::Top || box.node->dock == Dock::Bottom)
            docked += box.rect.height();
    }
    const double needed = qMax(freeBottom, docked);
    // An auto-sized container takes exactly what its controls need, even less than its designed
    // height. Any other container is never smaller than designed.
    const double height = container.autoSize ? needed : qMax<double>(container.height, needed);

    // Controls anchored to the far edges follow the container as it grows past its designed size.
    const double growth = height - container.height;
    // A container with no designed width gets no horizontal growth.
    const double widthGrowth = container.width > 0 ? width - container.width : 0;
    // For example, a designed height of 50 laid out at 70 gives a growth of 20. A box anchored
    // bottom only moves down 20, while one anchored top and bottom grows 20 taller. When an
    // auto-sized container shrinks, the growth is negative and these boxes move up or shrink.
    for (Box& box : boxes) {
        const ReportNode& node = *box.node;
        if (node.dock != Dock::None)
            continue;
        if (node.anchorBottom && node.anchorTop)
            box.rect.setHeight(box.rect.height() + growth);
        else if (node.anchorBottom)
            box.rect.translate(0, growth);
        if (node.anchorRight && node.anchorLeft)
            box.rect.setWidth(box.rect.width() + widthGrowth);
        else if (node.anchorRight)
            box.rect.translate(widthGrowth, 0);
    }
    // Docking comes after the anchors, so docked boxes are placed within the final width and
    // height.
    ControlGeometry::dock(boxes, width, height);

    Content content;
    content.height = height;
    for (const Box& box : boxes) {
        // Overwrites the rectangle measure recorded, so holders in later layouts follow the
        // anchored and docked place.
        lastRects.insert(box.node, box.rect);
        emitBox(box, content);
    }
    return content;
}

// Depth first, parent before children; on duplicate names the first one reached keeps the key.
void BandLayout::indexNames(const ReportNode& node) {
    const QString key = node.name().toCaseFolded();
    if (!byName.contains(key))
        byName.insert(key, &node);
    for (const auto& child : node.children())
        indexNames(*child);
}

void BandLayout::applyHolder(const ReportNode& node, QRectF& rect) {
    if (node.holder.isEmpty())
        return;
    // The lookup is cached per node, a failed one as null, so an unknown holder name is searched
    // only once.
    auto found = holders.find(&node);
    if (found == holders.end()) {
        // The index is filled from the whole report on the first holder that needs it and never
        // refreshed.
        if (byName.isEmpty())
            indexNames(node.root());
        found = holders.insert(&node, byName.value(node.holder.toCaseFolded(), nullptr));
    }
    const ReportNode* holder = *found;
    // A holder that is missing, the control itself, or not yet placed in this object leaves the
    // designed rectangle unchanged.
    if (holder == nullptr || holder == &node || !lastRects.contains(holder))
        return;
    const QRectF held = lastRects.value(holder);
    switch (node.holdStyle) {
    case HoldStyle::AsColumn:
        rect.moveLeft(held.left());
        rect.setWidth(held.width());
        break;
    case HoldStyle::Horizontally:
        // Keeps the designed distance to the holder: a holder designed at left 10 now at 30, with
        // the control designed at 50, puts the control at 70.
        rect.moveLeft(held.left() + node.left - holder->left);
        break;
    case HoldStyle::Vertically:
        rect.moveTop(held.top() + node.top - holder->top);
        break;
    case HoldStyle::Relatively:
        rect.moveTo(held.left() + node.left - holder->left, held.top() + node.top - holder->top);
        break;
    case HoldStyle::CopyWidth:
        rect.setWidth(held.width());
        break;
    case HoldStyle::CopyHeight:
        rect.setHeight(held.height());
        break;
    case HoldStyle::CopySize:
        rect.setSize(held.size());
        break;
    }
}

BandLayout::Box BandLayout::measure(const ReportNode& node, double containerWidth) {
    Box box;
    box.node = &node;
    box.rect = ControlGeometry::designed(node, containerWidth);
    applyHolder(node, box.rect);
    // Docked top or bottom, a box spans the container's width, keeping its own top and height.
    if (node.dock == Dock::Top || node.dock == Dock::Bottom)
        box.rect = QRectF(0, box.rect.top(), containerWidth, box.rect.height());
    // Passed by reference to dataValue and then to the mask, starting at -1 for each control.
    int scale = -1;
    switch (node.kind()) {
    case ObjectKind::Label:
    case ObjectKind::AngleLabel:
        box.text = node.caption;
        measureSingleLine(box, containerWidth);
        break;
    case ObjectKind::DataText: {
        const QVariant value = context.dataValue(node, scale);
        const QString printed = DisplayMask::format(node.displayMask, value, scale);
        box.text = node.text + printed;
        // The value's kind is kept only when the value prints alone; a text before it makes the
        // whole a plain text.
        box.kind = node.text.isEmpty() ? DisplayMask::kindOf(value, printed) : ValueKind::Text;
        measureSingleLine(box, containerWidth);
        break;
    }
    case ObjectKind::SystemInfo:
        box.text = systemInfoText(node, box.pageNumbers);
        // Only a Date info with nothing before it is marked as a date.
        if (node.text.isEmpty() && node.info == InfoKind::Date)
            box.kind = ValueKind::Date;
        measureSingleLine(box, containerWidth);
        break;
    case ObjectKind::DataResult:
        box.text = node.text + context.resultText(node, box.kind);
        if (!node.text.isEmpty())
            box.kind = ValueKind::Text;
        measureSingleLine(box, containerWidth);
        break;
    case ObjectKind::Memo:
    case ObjectKind::DataMemo:
        measureLines(box, memoText(node));
        break;
    case ObjectKind::RichText:
    case ObjectKind::DataRichText:
        measureRichText(box, memoText(node));
        break;
    case ObjectKind::Image:
        measureImage(box, picture(node, node.picture));
        break;
    case ObjectKind::DataImage:
        measureImage(box, QImage::fromData(context.dataValue(node, scale).toByteArray()));
        break;
    case ObjectKind::Barcode:
        measureBarcode(box, node.caption);
        break;
    case ObjectKind::DataBarcode:
        measureBarcode(box, textOf(context.dataValue(node, scale)));
        break;
    case ObjectKind::Panel:
        // A panel's controls are laid out at the panel's own width; an auto-sized panel then takes
        // their height.
        box.inner = layout(node, box.rect.width());
        if (node.autoSize)
            box.rect.setHeight(box.inner.height);
        break;
    default:
        break;
    }
    // Controls further on in the same container may already follow this one.
    lastRects.insert(&node, box.rect);
    return box;
}

void BandLayout::measureSingleLine(Box& box, double containerWidth) {
    const ReportNode& node = *box.node;
    // A single line of fixed size keeps its designed rectangle; only auto-sized ones are fitted to
    // their text.
    if (!node.autoSize)
        return;
    box.rect = ControlGeometry::fitLine(
        node, box.rect, ControlGeometry::lineSize(node, style(node).font, box.text), containerWidth);
}

QString BandLayout::memoText(const ReportNode& node) {
    QString text = node.lines;
    // Data memos and data rich texts replace their own lines with the record's value before fields
    // are merged.
    if (node.kind() == ObjectKind::DataMemo || node.kind() == ObjectKind::DataRichText) {
        int scale = -1;
        text = textOf(context.dataValue(node, scale));
    }
    int row = -1;
    // The merge data and row come from the context; the row starts at -1 before the call.
    const ReportDataset* dataset = context.mergeData(node, row);
    return FieldMerge::merge(text, dataset, row);
}

void BandLayout::measureLines(Box& box, const QString& text) {
    box.lines = TextMeasure::wrap(text, style(*box.node).font, box.rect.width());
    if (box.node->autoSize)
        box.rect.setHeight(box.lines.isEmpty() ? 0 : box.lines.last().top + box.lines.last().height);
}

void BandLayout::measureRichText(Box& box, const QString& text) {
    box.rich = true;
    QTextDocument document;
    ControlGeometry::loadRichText(document, text, style(*box.node).font, box.rect.width());
    // The document lays out its first lines at once and the rest later: its size lays out every line, so
    // that every line has its place.
    const double height = document.size().height();
    box.richLines = RichTextLines::split(document);
    if (box.node->autoSize)
        box.rect.setHeight(height);
}

void BandLayout::measureImage(Box& box, const QImage& image) {
    box.image = image;
    // A picture that does not decode leaves the designed size even when auto-sized.
    if (box.node->autoSize && !image.isNull())
        box.rect.setSize(image.size());
}

void BandLayout::measureBarcode(Box& box, const QString& data) {
    box.symbol = Barcode::encode(box.node->barcode, data);
    if (!box.symbol.error.isEmpty())
        context.message(box.symbol.error);
    switch (box.node->barcodeText) {
    case BarcodeText::None:
        break;
    case BarcodeText::Code:
        box.barcodeText = data;
        break;
    case BarcodeText::Type:
        box.barcodeText = Barcode::typeName(box.node->barcode);
        break;
    case BarcodeText::Both:
        box.barcodeText = Barcode::typeName(box.node->barcode) + QLatin1Char(' ') + data;
        break;
    }
}

QString BandLayout::systemInfoText(const ReportNode& node, bool& pageNumbers) {
    const QDateTime now = context.now();
    QString value;
    switch (node.info) {
    case InfoKind::Date:
        value = DisplayMask::formatDateTime(QStringLiteral("dd/mm/yyyy"), now);
        break;
    case InfoKind::FullDate:
        value = DisplayMask::formatDateTime(QStringLiteral("dddddd"), now);
        break;
    case InfoKind::Hour:
        value = DisplayMask::formatDateTime(QStringLiteral("hh:nn"), now);
        break;
    case InfoKind::LastPageNumber:
        value = PreparedReport::LastPageMark;
        break;
    case InfoKind::PageNumber:
        value = PreparedReport::PageNumberMark;
        break;
    case InfoKind::PagePreview: {
        // The first "#" is the page, the second the last page.
        QString pattern = node.text.isEmpty() ? QStringLiteral("Página # de #") : node.text;
        const qsizetype first = pattern.indexOf(QLatin1Char('#'));
        if (first >= 0) {
            pattern[first] = PreparedReport::PageNumberMark;
            const qsizetype second = pattern.indexOf(QLatin1Char('#'), first + 1);
            if (second >= 0)
                pattern[second] = PreparedReport::LastPageMark;
        }
        pageNumbers = true;
        return pattern;
    }
    case InfoKind::RecNo:
        value = QString::number(context.recordNumber(node));
        break;
    case InfoKind::CarbonCopy:
        value = QString::number(context.carbonCopy());
        break;
    case InfoKind::CopyNo:
        value = QStringLiteral("1");
        break;
    }
    // Only the page number and last page kinds carry marks in their text.
    pageNumbers = node.info == InfoKind::PageNumber || node.info == InfoKind::LastPageNumber;
    return node.text + value;
}

void BandLayout::emitBox(const Box& box, Content& content) {
    const ReportNode& node = *box.node;
    // Memos and rich texts make their own pieces, one per line or slice, instead of the single
    // piece below.
    if (isMemo(node) || isRich(node)) {
        if (isMemo(node))
            emitLines(box, style(node), content);
        else
            emitRichText(box, content);
        return;
    }
    std::vector<PageItem> items;
    if (node.isTextControl()) {
        // An empty text adds no order, so a text control with no text and no borders adds no piece
        // at all.
        if (!box.text.isEmpty()) {
            const Style& s = style(node);
            items.emplace_back(TextItem{box.rect, box.text, s.index, s.color, node.alignment,
                                        node.kind() == ObjectKind::AngleLabel ? node.angle : 0,
                                        box.pageNumbers, box.kind});
        }
    }
    switch (node.kind()) {
    case ObjectKind::Image:
    case ObjectKind::DataImage:
        emitImage(box, items);
        break;
    case ObjectKind::Draw:
        emitDraw(box, items);
        break;
    case ObjectKind::Barcode:
    case ObjectKind::DataBarcode:
        emitBarcode(box, items);
        break;
    case ObjectKind::Panel: {
        // The panel's frame already draws its borders, so this case returns before the borders
        // below would add them again.
        std::vector<PageItem> frameItems = frame(node, box.rect);
        items.insert(items.end(), frameItems.begin(), frameItems.end());
        for (const Piece& piece : box.inner.pieces) {
            // Each inner item is copied before it is moved by the panel's top left, leaving the
            // box's inner content untouched. All inner pieces join the panel's one piece, so a
            // panel is never split.
            for (PageItem item : piece.items) {
                PreparedReport::translate(item, box.rect.topLeft());
                items.push_back(std::move(item));
            }
        }
        content.pieces.push_back(pieceOf(box.rect, std::move(items)));
        return;
    }
    default:
        break;
    }
    borders(node, box.rect, items);
    if (!items.empty())
        content.pieces.push_back(pieceOf(box.rect, std::move(items)));
}

void BandLayout::emitLines(const Box& box, const Style& style, Content& content) {
    const ReportNode& node = *box.node;
    const QRectF& rect = box.rect;
    std::vector<PageItem> whole;
    for (qsizetype i = 0; i < box.lines.size(); ++i) {
        const TextMeasure::Line& line = box.lines[i];
        // A memo of fixed size shows the lines that fit in it.
        if (!node.autoSize && line.top + line.height > rect.height() + 0.5)
            break;
        const QRectF lineRect(rect.left(), rect.top() + line.top, rect.width(), line.height);
        std::vector<PageItem> items;
        if (!line.text.isEmpty())
            items.emplace_back(
                TextItem{lineRect, line.text, style.index, style.color, node.alignment, 0, false});
        if (node.integralHeight) {
            // A memo that must stay whole gathers its lines into one piece, bordered once around
            // the full rectangle below.
            whole.insert(whole.end(), items.begin(), items.end());
            continue;
        }
        // Each line of a memo that may split carries its part of the borders.
        borders(node, lineRect, items, i == 0, i == box.lines.size() - 1);
        content.pieces.push_back(pieceOf(lineRect, std::move(items)));
    }
    // An empty memo still gives one piece with its borders over its whole rectangle.
    if (node.integralHeight || box.lines.isEmpty()) {
        borders(node, rect, whole);
        if (!whole.empty())
            content.pieces.push_back(pieceOf(rect, std::move(whole)));
    }
}

// A rich text goes down in slices of whole lines: a fixed frame shows the lines that fit in it, and a
// text that should stay whole keeps its slices together unless it is taller than a page, when it goes on
// over the next pages instead of past the page's foot.
void BandLayout::emitRichText(const Box& box, Content& content) {
    const ReportNode& node = *box.node;
    const QRectF& rect = box.rect;
    const bool whole = node.integralHeight;
    qsizetype lines = 0;
    // An auto-sized text takes every line; a fixed one takes lines while each line's bottom is
    // within its height plus 0.5.
    while (lines < box.richLines.size() &&
           (node.autoSize || box.richLines[lines].bottom <= rect.height() + 0.5))
        ++lines;
    // With no line that fits, only the borders are drawn, as one piece over the whole rectangle.
    if (lines == 0) {
        std::vector<PageItem> items;
        borders(node, rect, items);
        if (!items.empty())
            content.pieces.push_back(pieceOf(rect, std::move(items)));
        return;
    }
    double top = 0;
    for (qsizetype i = 0; i < lines; ++i) {
        const bool last = i == lines - 1;
        // The frame's last slice reaches its foot, so that a whole text keeps its frame.
        const double lineBottom = box.richLines[i].bottom;
        // For example, with the frame 50 high and the last line ending at 42, a whole text's last
        // slice runs to 50.
        const double bottom = last && whole ? qMax(lineBottom, rect.height()) : lineBottom;
        const QRectF slice(rect.left(), rect.top() + top, rect.width(), bottom - top);
        std::vector<PageItem> items;
        // Each slice carries its own line, drawn from the slice's top.
        items.emplace_back(RichTextItem{slice, box.richLines[i].html, 0});
        // Only a text that stays whole is bordered; a text free to split draws no borders.
        if (whole)
            borders(node, slice, items, i == 0, last);
        BandLayout::Piece piece = pieceOf(slice, std::move(items));
        // Every slice after the first of a whole text is glued to the slice before it.
        piece.glued = whole && i > 0;
        content.pieces.push_back(std::move(piece));
        // The next slice starts where this one ended, so the slices cover the text with no gaps.
        top = bottom;
    }
}

void BandLayout::emitImage(const Box& box, std::vector<PageItem>& items) {
    if (box.image.isNull())
        return;
    const QSizeF natural = box.image.size();
    QSizeF size = natural;
    // A picture larger than its box is scaled down to fit, keeping its proportions.
    if (natural.width() > box.rect.width() || natural.height() > box.rect.height())
        size = natural.scaled(box.rect.size(), Qt::KeepAspectRatio);
    // A picture smaller than its box is drawn at its own size from the top left, not enlarged. A
    // 200 by 100 picture in a 100 by 100 box is drawn 100 by 50. The source rectangle is always
    // the whole picture.
    items.emplace_back(
        ImageItem{QRectF(box.rect.topLeft(), size), box.image, QRectF(QPointF(0, 0), natural)});
}

void BandLayout::emitDraw(const Box& box, std::vector<PageItem>& items) {
    const QRectF& r = box.rect;
    const QColor pen(Qt::black);
    switch (box.node->drawKind) {
    case DrawKind::Rectangle:
        items.emplace_back(ShapeItem{ShapeItem::Shape::Rectangle, r, {}, pen, {}});
        break;
    case DrawKind::Ellipse:
        items.emplace_back(ShapeItem{ShapeItem::Shape::Ellipse, r, {}, pen, {}});
        break;
    case DrawKind::Line:
        // A line is drawn across the box through its vertical middle.
        items.emplace_back(LineItem{QLineF(r.left(), r.center().y(), r.right(), r.center().y()), pen});
        break;
    case DrawKind::Triangle: {
        // The triangle points up: its base is the box's bottom edge and its apex the middle of the
        // top.
        const QPolygonF points{r.bottomLeft(), QPointF(r.center().x(), r.top()), r.bottomRight()};
        items.emplace_back(ShapeItem{ShapeItem::Shape::Polygon, r, points, pen, {}});
        break;
    }
    case DrawKind::Arrow: {
        // For a 60 by 20 box the head is min(10, 20) = 10. The shaft runs from the left edge to 10
        // short of the right edge. The head's tip is at the right edge's middle, and its base
        // spans 10 above and below the centre line.
        const double head = qMin(r.height() / 2, r.width() / 3);
        const double y = r.center().y();
        items.emplace_back(LineItem{QLineF(r.left(), y, r.right() - head, y), pen});
        const QPolygonF points{QPointF(r.right() - head, y - head), r.topRight() + QPointF(0, r.height() / 2),
                               QPointF(r.right() - head, y + head)};
        items.emplace_back(ShapeItem{ShapeItem::Shape::Polygon, r, points, pen, pen});
        break;
    }
    case DrawKind::Custom:
        break;
    }
}

void BandLayout::emitBarcode(const Box& box, std::vector<PageItem>& items) {
    const QRectF& r = box.rect;
    const Style& s = style(*box.node);
    double barsHeight = r.height();
    if (!box.barcodeText.isEmpty()) {
        barsHeight = qMax(0.0, r.height() - s.lineHeight);
        items.emplace_back(TextItem{QRectF(r.left(), r.top() + barsHeight, r.width(), s.lineHeight),
                                    box.barcodeText, s.index, s.color, Qt::AlignHCenter, 0, false});
    }
    if (box.symbol.bars.isEmpty())
        return;
    BarcodeItem barcode{QRectF(r.left(), r.top(), r.width(), barsHeight), {}};
    for (const QRectF& bar : box.symbol.bars) {
        // The symbol's bars are relative to the bars' area and multiplied by its width and height.
        // For example, a bar left of 0.1 in a 200-wide box starts 20 in.
        barcode.bars << QRectF(r.left() + bar.left() * r.width(), r.top() + bar.top() * barsHeight,
                               bar.width() * r.width(), bar.height() * barsHeight);
    }
    items.emplace_back(std::move(barcode));
}

void BandLayout::borders(const ReportNode& node, const QRectF& rect, std::vector<PageItem>& items, bool top,
                         bool bottom) {
    // The top and bottom flags let pieces of a split memo or rich text leave out the inner edges;
    // the side borders go on every piece.
    if (node.borderTop && top)
        addLine(items, rect.topLeft(), rect.topRight());
    if (node.borderBottom && bottom)
        addLine(items, rect.bottomLeft(), rect.bottomRight());
    if (node.borderLeft)
        addLine(items, rect.topLeft(), rect.bottomLeft());
    if (node.borderRight)
        addLine(items, rect.topRight(), rect.bottomRight());
}

std::vector<PageItem> BandLayout::frame(const ReportNode& node, const QRectF& rect) {
    std::vector<PageItem> items;
    if (!node.background.isEmpty()) {
        // The background is cut, not scaled. The source rectangle equals the shown size, so a 300
        // by 200 picture in a 100 by 150 panel shows its top left 100 by 150.
        const QImage& image = picture(node, node.background);
        if (!image.isNull()) {
            const QSizeF shown(qMin<double>(image.width(), rect.width()),
                               qMin<double>(image.height(), rect.height()));
            items.emplace_back(ImageItem{QRectF(rect.topLeft(), shown), image, QRectF(QPointF(0, 0), shown)});
        }
    }
    borders(node, rect, items);
    return items;
}
