#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The object kinds of a report, numbered as the report tables number them.
enum class ObjectKind {
    Report = 0,
    Band = 1,
    DetailGrid = 2,
    Group = 3,
    SubDetail = 4,
    Label = 5,
    AngleLabel = 6,
    DataText = 7,
    Memo = 8,
    DataMemo = 9,
    RichText = 10,
    DataRichText = 11,
    Image = 12,
    DataImage = 13,
    SystemInfo = 14,
    Draw = 15,
    Panel = 16,
    DataResult = 17,
    Barcode = 18,
    DataBarcode = 19,
};

enum class BandType { Header, Title, ColumnHeader, Detail, ColumnFooter, Summary, Footer };
enum class PageBreak { None, Before, After };
enum class Dock { None, Left, Top, Right, Bottom };
enum class HoldStyle { AsColumn, Horizontally, Vertically, Relatively, CopyWidth, CopyHeight, CopySize };
enum class InfoKind {
    Date,
    FullDate,
    Hour,
    LastPageNumber,
    PageNumber,
    PagePreview,
    RecNo,
    CarbonCopy,
    CopyNo,
};
enum class ResultKind { Average, Count, First, FirstText, Last, LastText, Max, Min, Simple, Sum };
enum class BarcodeKind { CodaBar, Code128A, Code2Of5Industry, Code39, Ean128A, Ean13 };
enum class BarcodeText { None, Code, Type, Both };
enum class DrawKind { Rectangle, Line, Triangle, Ellipse, Arrow, Custom };
enum class GridOrganization { InColumns, InRows };

// Font attributes an object sets for itself; what it leaves unset comes from its parent.
struct FontSettings {
    std::optional<QString> family;
    std::optional<int> pointSize;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<QColor> color;
};

// Space around a container, in millimetres.
struct Margins {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// One object of a report: the report itself, a container or a control, with every property the report
// tables can give it. Positions and sizes are pixels at 96 per inch, relative to the parent.
class ReportNode {
public:
    ReportNode(ObjectKind kind, QString name);
    ReportNode(const ReportNode&) = delete;
    ReportNode& operator=(const ReportNode&) = delete;

    // A new report as a reset leaves it: A4 landscape, margins of 10 mm, Arial 10.
    static std::unique_ptr<ReportNode> newReport(const QString& name);

    ObjectKind kind() const { return kind_; }
    const QString& name() const { return name_; }
    ReportNode* parent() const { return parent_; }
    const std::vector<std::unique_ptr<ReportNode>>& children() const { return children_; }

    // Adds a child at the end of this node's children and returns it.
    ReportNode& add(ObjectKind kind, const QString& name);
    // Moves a node (with what it holds) from its parent to the end of this node's children.
    void adopt(ReportNode& node);
    // The report at the root of the tree.
    const ReportNode& root() const;
    // The object of that name in this node's tree (this node included), compared without regard to case.
    ReportNode* find(const QString& name);
    const ReportNode* find(const QString& name) const;

    bool isContainer() const;
    bool isBandLike() const { return kind_ == ObjectKind::Band || kind_ == ObjectKind::DetailGrid; }
    bool isDataAware() const;
    bool isTextControl() const;

    // The font the object prints with: its own attributes over its parent's.
    QFont font() const;
    QColor fontColor() const;

    // Geometry.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // The paper of a report with a size of its own (its height or width set).
    bool customPaper = false;
    bool landscape = false;
    Margins margins;
    Dock dock = Dock::None;
    bool anchorLeft = false;
    bool anchorTop = false;
    bool anchorRight = false;
    bool anchorBottom = false;
    bool autoSize = false;
    bool integralHeight = true;
    bool visible = true;
    QString holder;
    HoldStyle holdStyle = HoldStyle::AsColumn;

    // Looks.
    Qt::Alignment alignment = Qt::AlignLeft;
    FontSettings fontSettings;
    bool borderLeft = false;
    bool borderTop = false;
    bool borderRight = false;
    bool borderBottom = false;
    QByteArray background;
    bool alternateColor = false;
    double angle = 0;
    DrawKind drawKind = DrawKind::Rectangle;

    // Bands and containers.
    BandType bandType = BandType::Detail;
    PageBreak pageBreak = PageBreak::None;
    int carbonCopies = 1;
    int columnCount = 1;
    GridOrganization organization = GridOrganization::InColumns;

    // Content.
    QString caption;
    QString text;
    QString lines;
    QString dataField; // a group's field names, separated by ";" or line breaks
    QString dataFormula;
    QString displayMask;
    QByteArray picture;
    InfoKind info = InfoKind::Date;
    ResultKind result = ResultKind::Simple;
    BarcodeKind barcode = BarcodeKind::Code39;
    BarcodeText barcodeText = BarcodeText::Code;

    // Data of sub-details.
    QString sql;
    QString masterFields;
    QString linkedFields;
    bool masterLink = false; // a master link was given (even an empty one)

    // The report's own.
    QString nextReport;
    bool showProgress = true;
    QString savedReportFile;
    QString savedReportColumn;

private:
    ObjectKind kind_;
    QString name_;
    ReportNode* parent_ = nullptr;
    std::vector<std::unique_ptr<ReportNode>> children_;
};
