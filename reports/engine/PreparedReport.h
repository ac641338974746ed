#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

// What a prepared page holds: drawing orders in pixels at 96 per inch from the paper's top left corner.

// What a text shows: a number or a date as the data gave it (printed through its mask), or any other text,
// so that a file that holds values keeps each as the type it printed as.
enum class ValueKind : quint8 { Text, Number, Date };

// A run of a line of rich text, in its own font and colour.
struct TextRun {
    QString text;
    QFont font;
    QColor color;
};

// One line of text, aligned inside its box (and turned about the box's centre by its angle).
struct TextItem {
    QRectF rect;
    QString text;
    int font = 0; // index into the report's fonts
    QColor color;
    Qt::Alignment alignment = Qt::AlignLeft;
    double angle = 0;
    bool pageNumbers = false; // the text holds page number marks, filled in once the pages are counted
    ValueKind kind = ValueKind::Text;
    // A line read from rich text, for the files that hold text alone: its runs, whose texts make up the
    // text; empty for any other text, which prints in the report's font.
    std::vector<TextRun> runs;
};

// Rich text laid out at the width of its box; the box shows the part of it from `offset` down.
struct RichTextItem {
    QRectF rect;
    QString html;
    double offset = 0;
};

struct ImageItem {
    QRectF target;
    QImage image;
    QRectF source;
};

struct LineItem {
    QLineF line;
    QColor color;
};

struct ShapeItem {
    enum class Shape { Rectangle, Ellipse, Polygon } shape = Shape::Rectangle;
    QRectF rect;
    QPolygonF points;
    QColor pen;   // invalid: no outline
    QColor brush; // invalid: no fill
};

// The bars of a barcode, in page coordinates.
struct BarcodeItem {
    QRectF rect;
    QList<QRectF> bars;
};

using PageItem = std::variant<TextItem, RichTextItem, ImageItem, LineItem, ShapeItem, BarcodeItem>;

struct PreparedPage {
    QSizeF size;
    std::vector<PageItem> items;
};

// A report laid out into pages: what any renderer draws, knowing nothing of the report model.
class PreparedReport {
public:
    // Marks of a text that stand for the page's number and the number of the last page.
    static constexpr QChar PageNumberMark = QChar(0x1);
    static constexpr QChar LastPageMark = QChar(0x2);

    std::vector<PreparedPage> pages;
    QList<QFont> fonts;
    // What went wrong while preparing (formulas, barcodes, queries of sub-details), each once.
    QStringList messages;

    int fontIndex(const QFont& font);
    void addMessage(const QString& message);
    // Replaces the page number marks now that the pages are counted.
    void numberPages();
    // The texts of a page in the order they were laid out.
    QStringList texts(int page) const;

    static void translate(PageItem& item, const QPointF& by);
};
