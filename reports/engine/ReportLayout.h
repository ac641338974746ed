#pragma once

#include "reports/engine/BandLayout.h"
#include "reports/engine/LayoutContext.h"
#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportExpression.h"
#include "reports/engine/ResultTotals.h"

#include <QDateTime>
#include <QHash>

#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>

class ReportDataset;
class ReportNode;

// Lays a report model out over its data into prepared pages.
//
// The report's own bands: page header (btHeader) at the top of every page, title once after it on the
// first page, column header on every page after those, detail once per record, column footer after the
// records of each page, summary once at the end (after the last column footer), page footer at the bottom
// of every page. Inside a group or a sub-detail, header, title and column header bands print where it
// begins and column footer, summary and footer bands where it ends.
//
// The records: a group takes the records that follow while its fields keep their values; a sub-detail
// prints its records after what comes before it in its parent, for each record of its master, linked by
// fields (LinkedFields = MasterFields) or by its statement's parameters (taken from the master's fields of
// the same names); a detail grid prints one cell per record, across (goInRows) or down its columns
// (goInColumns, the columns of a page as even as the page allows). When the report has no data its details
// print once; once the records are done, the current record is the last one.
class ReportLayout : private LayoutContext {
public:
    explicit ReportLayout(const ReportNode& report);
    ~ReportLayout() override;

    // The rows of the report or of one of its sub-details; the layout does not own them.
    void setDataset(const ReportNode& container, ReportDataset* dataset);
    // The moment the report says it was printed (dates and hours of system information, Date and Now).
    void setNow(const QDateTime& now) { now_ = now; }

    PreparedReport prepare();

    // The paper, in pixels at 96 per inch: A4 or the report's own size, turned for landscape.
    static QSizeF paperSize(const ReportNode& report);
    static double pixels(double millimetres);

private:
    struct Level;
    struct Result;
    struct Grid;

    // Records.
    void runRecords(const ReportNode& container, Level& level, int from, int to);
    void runGroup(const ReportNode& group, Level& level, int from, int to);
    void runSubDetail(const ReportNode& subDetail);
    int groupEnd(const ReportNode& group, const Level& level, int from, int to) const;
    void selectRows(const ReportNode& subDetail, Level& level);
    void visit(Level& level);
    void flushPending();
    void placeBands(const ReportNode& container, std::initializer_list<BandType> types);

    // Pages.
    void startPage();
    void endPage();
    void newPage();
    void breakPage();
    void takePendingBreak();
    void markBody();
    void placeBody(const ReportNode& band);
    void placeFrame(const ReportNode& band, double top);
    void fit(const ReportNode& band, BandLayout::Content content);
    void emitBand(const ReportNode& band, const BandLayout::Content& content, double top, double height);
    // Cuts the content at cut: what lies above stays, the rest moves up into rest. A run of glued pieces
    // moves whole unless forced. False when nothing stays above the cut.
    static bool split(BandLayout::Content& content, double cut, BandLayout::Content& rest,
                      bool forced = false);
    double frameHeight(const QList<const ReportNode*>& bands);
    QPointF bandOrigin(const ReportNode& band) const;
    double bandWidth(const ReportNode& band) const;

    // Detail grids.
    void placeGridCell(const ReportNode& grid);
    void finishGrid();
    void flushGridColumns();

    // Data of controls.
    QVariant dataValue(const ReportNode& control, int& scale) override;
    QString resultText(const ReportNode& control, ValueKind& kind) override;
    const ReportDataset* mergeData(const ReportNode& control, int& row) override;
    int recordNumber(const ReportNode& control) override;
    int carbonCopy() const override { return carbonCopy_; }
    QDateTime now() const override { return now_; }
    PreparedReport& output() override { return out_; }
    void message(const QString& text) override { out_.addMessage(text); }
    Level* boundLevel(const ReportNode& control);
    QVariant valueAt(const ReportNode& control, const Level& level, int& scale);
    QVariant formulaValue(const ReportNode& control, const Level& level);
    void collectResults(const ReportNode& node);
    void resetResults(const ReportNode* group, const ReportNode* container, Level* level);

    const ReportNode& report_;
    QDateTime now_;
    std::unordered_map<const ReportNode*, std::unique_ptr<Level>> levels_;
    std::vector<std::unique_ptr<Result>> results_;
    QHash<const ReportNode*, Result*> resultOf_;
    QHash<const ReportNode*, Level*> bound_;
    QHash<const ReportNode*, int> fieldOf_;
    std::unordered_map<const ReportNode*, std::optional<ReportExpression>> formulas_;
    // Values of the current record for page totals, added once it is known on which page it prints.
    std::vector<std::tuple<Result*, QVariant, int>> pendingPage_;

    PreparedReport out_;
    std::unique_ptr<BandLayout> bands_;
    std::unique_ptr<Grid> grid_;
    QSizeF paper_;
    QRectF area_; // the paper inside the report's margins
    QList<const ReportNode*> headers_, titles_, columnHeaders_, columnFooters_, summaries_, footers_;
    double y_ = 0;
    double limit_ = 0;
    bool pageHasBody_ = false;    // something besides the page's header prints on it
    bool pageHasRecords_ = false; // and more than the report's title
    bool printingTitles_ = false;
    bool pendingBreak_ = false;
    bool recordsDone_ = false;
    int carbonCopy_ = 1;
    QHash<const ReportNode*, bool> silver_;
};
