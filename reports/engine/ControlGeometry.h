#pragma once

#include "reports/engine/ReportNode.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

class QFont;
class QTextDocument;

// Where a control stands in its container, taken from its stored properties alike by the design page and
// by the layout of the pages: pixels at 96 per inch, relative to the container's top left corner.
class ControlGeometry {
public:
    // The box of its Left, Top, Width and Height; docked to the top or the bottom, it spans the container.
    static QRectF designed(const ReportNode& node, double containerWidth);
    // The size of a one-line text as it prints (page number marks counted as two digits), turned by the
    // angle of a turned label.
    static QSizeF lineSize(const ReportNode& node, const QFont& font, const QString& text);
    // A one-line control that fits its text takes the text's size and keeps the edge (or the centre) its
    // alignment holds on to, cut to the container's width: a very long text is clipped there instead of
    // running past the page.
    static QRectF fitLine(const ReportNode& node, const QRectF& designed, const QSizeF& text,
                          double containerWidth);
    // A rich text's document as it prints: rich text, or else plain text, in the control's font, laid out
    // at the width.
    static void loadRichText(QTextDocument& document, const QString& text, const QFont& font, double width);

    // Docked controls take the container's edges in their order: those docked to the top or the bottom
    // across the whole width, then those docked to the left or the right over the height between them.
    // A box is anything with the control's `node` and its `rect`.
    template <class Box> static void dock(std::vector<Box>& boxes, double width, double height);
};

template <class Box> void ControlGeometry::dock(std::vector<Box>& boxes, double width, double height) {
    double top = 0;
    double bottom = height;
    for (Box& box : boxes) {
        const double h = box.rect.height();
        const Dock edge = box.node->dock;
        if (edge == Dock::Top) {
            box.rect = QRectF(0, top, width, h);
            top += h;
        } else if (edge == Dock::Bottom) {
            box.rect = QRectF(0, bottom - h, width, h);
            bottom -= h;
        }
    }
    double left = 0;
    double right = width;
    for (Box& box : boxes) {
        const double w = box.rect.width();
        const Dock edge = box.node->dock;
        if (edge == Dock::Left) {
            box.rect = QRectF(left, top, w, bottom - top);
            left += w;
        } else if (edge == Dock::Right) {
            box.rect = QRectF(right - w, top, w, bottom - top);
            right -= w;
        }
    }
}
