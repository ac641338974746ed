#pragma once

#include "reports/engine/Barcode.h"
#include "reports/engine/PreparedReport.h"
#include "reports/engine/RichTextLines.h"
#include "reports/engine/TextMeasure.h"

#include <QHash>

class LayoutContext;
class ReportNode;

// Lays out what a band, a cell of a detail grid or a panel shows for the current record: each control's
// box (designed place, holder, fitted size, anchors, docking) and its drawing orders, relative to the
// container's top left corner. The orders come in pieces, which move together when a band is split
// between pages: a control is one piece, except that a memo or rich text whose IntegralHeight is off
// gives one piece per line.
class BandLayout {
public:
    struct Piece {
        double top = 0;
        double bottom = 0;
        std::vector<PageItem> items;
        // Kept on the page of the piece before it, unless the whole run is taller than a page (a line of
        // a rich text that should stay whole).
        bool glued = false;
    };
    struct Content {
        double height = 0;
        std::vector<Piece> pieces;
    };

    explicit BandLayout(LayoutContext& context);

    Content layout(const ReportNode& container, double width);
    // A container's background picture (at its top left corner, cut to its box) and its borders.
    std::vector<PageItem> frame(const ReportNode& node, const QRectF& rect);

private:
    struct Style {
        QFont font;
        int index = 0;
        QColor color;
        double lineHeight = 0;
    };
    // One control while it is laid out.
    struct Box {
        const ReportNode* node = nullptr;
        QRectF rect;
        QString text;
        ValueKind kind = ValueKind::Text; // of a text that is a value alone, without words before it
        bool pageNumbers = false;
        QList<TextMeasure::Line> lines;
        bool rich = false;
        QList<RichTextLines::Line> richLines;
        QImage image;
        Barcode::Symbol symbol;
        QString barcodeText;
        Content inner; // a panel's controls
    };

    Box measure(const ReportNode& node, double containerWidth);
    void measureSingleLine(Box& box, double containerWidth);
    void measureLines(Box& box, const QString& text);
    void measureRichText(Box& box, const QString& text);
    void measureImage(Box& box, const QImage& image);
    void measureBarcode(Box& box, const QString& data);
    QString memoText(const ReportNode& node);
    QString systemInfoText(const ReportNode& node, bool& pageNumbers);
    void applyHolder(const ReportNode& node, QRectF& rect);
    void indexNames(const ReportNode& node);
    void emitBox(const Box& box, Content& content);
    void emitLines(const Box& box, const Style& style, Content& content);
    void emitRichText(const Box& box, Content& content);
    void emitImage(const Box& box, std::vector<PageItem>& items);
    void emitDraw(const Box& box, std::vector<PageItem>& items);
    void emitBarcode(const Box& box, std::vector<PageItem>& items);
    void borders(const ReportNode& node, const QRectF& rect, std::vector<PageItem>& items, bool top = true,
                 bool bottom = true);
    const Style& style(const ReportNode& node);
    const QImage& picture(const ReportNode& node, const QByteArray& bytes);

    LayoutContext& context;
    QHash<const ReportNode*, Style> styles;
    QHash<const ReportNode*, QImage> pictures;
    QHash<const ReportNode*, const ReportNode*> holders;
    // The report's objects by name (case folded), the first of a name in the report's order: read once,
    // so that finding the holders of many controls does not go through the report for each.
    QHash<QString, const ReportNode*> byName;
    // Where each control printed last, in its container: what the controls it holds follow.
    QHash<const ReportNode*, QRectF> lastRects;
};
