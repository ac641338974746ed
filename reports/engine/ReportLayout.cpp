/*
 * Lays a report tree out into a PreparedReport. prepare() sorts the report's own bands by type,
 * resets every data level, then walks the records, placing titles, details, groups, sub-details,
 * grids and summaries before numbering the pages. Each report or sub-detail with data has a Level
 * holding its dataset and current position; controls find theirs by climbing their parents, and
 * Result totals grow as records are visited. Body bands go through fit(), which places, splits or
 * moves them to a new page, while startPage() and endPage() put headers and footers around them.
 */
#include "reports/engine/ReportLayout.h"

#include "core/base/AppError.h"
#include "reports/engine/ReportDataset.h"
#include "reports/engine/ReportNode.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Tolerance in pixels, so a band that fits to within a hundredth of a pixel is not pushed to the
// next page by rounding.
constexpr double epsilon = 0.01;

bool isBand(const ReportNode& node, BandType type) {
    return node.kind() == ObjectKind::Band && node.bandType == type;
}

// Names are split at semicolons and line breaks, so 'ID; NAME' and 'ID' and 'NAME' on two lines
// both give ID and NAME; blank entries are dropped.
QStringList fieldList(const QString& text) {
    QStringList names;
    for (QString name : text.split(QRegularExpression(QStringLiteral("[;\\r\\n]")), Qt::SkipEmptyParts)) {
        name = name.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QString objectMessage(const ReportNode& node, const QString& text) {
    return QStringLiteral("Objeto \"%1\": %2").arg(node.name(), text);
}

} // namespace

// Iteration state of one node with data: position indexes the run (all rows, or the filtered rows
// list when allRows is false), count is the run's length, and visited is the last position counted
// into totals, so a record is counted once.
struct ReportLayout::Level {
    const ReportNode* container = nullptr;
    ReportDataset* dataset = nullptr;
    QList<int> rows; // the dataset's rows for this run, when not all of them
    bool allRows = true;
    int count = 0;
    int position = -1;
    int visited = -1;

    // Positions outside 0..count-1 give -1, which the value functions read as no current record.
    int rowAt(int at) const {
        if (at < 0 || at >= count)
            return -1;
        return allRows ? at : rows[at];
    }
    int row() const { return rowAt(position); }
};

struct ReportLayout::Result {
    const ReportNode* node = nullptr;
    const ReportNode* container = nullptr; // whose records it counts
    const ReportNode* group = nullptr;     // the group that starts it again, if any
    bool page = false;                     // a page total, started again on every page
    ResultTotals totals;
};

// For an across grid, the current row's top and bottom and the next column; for an in-columns
// grid, the cells gathered until finishGrid().
struct ReportLayout::Grid {
    const ReportNode* node = nullptr;
    int column = 0;
    double rowTop = 0;
    double rowBottom = 0;
    std::vector<BandLayout::Content> cells;
};

ReportLayout::ReportLayout(const ReportNode& report) : report_(report), now_(QDateTime::currentDateTime()) {
}

ReportLayout::~ReportLayout() = default;

// 96 pixels per inch over 25.4 mm per inch: 10 mm is about 37.8 pixels.
double ReportLayout::pixels(double millimetres) {
    return millimetres * 96.0 / 25.4;
}

// A4 in pixels unless custom paper gives a positive width or height, which is taken as it stands;
// landscape swaps the two.
QSizeF ReportLayout::paperSize(const ReportNode& report) {
    QSizeF size(pixels(210), pixels(297));
    if (report.customPaper) {
        if (report.width > 0)
            size.setWidth(report.width);
        if (report.height > 0)
            size.setHeight(report.height);
    }
    return report.landscape ? size.transposed() : size;
}

// The level is created on first use; a later call replaces only its dataset.
void ReportLayout::setDataset(const ReportNode& container, ReportDataset* dataset) {
    auto& level = levels_[&container];
    if (!level)
        level = std::make_unique<Level>();
    level->container = &container;
    level->dataset = dataset;
}

// Everything built by an earlier prepare() is dropped, so one layout can prepare again; the levels
// and their datasets stay.
PreparedReport ReportLayout::prepare() {
    out_ = PreparedReport();
    bands_ = std::make_unique<BandLayout>(static_cast<LayoutContext&>(*this));
    grid_ = std::make_unique<Grid>();
    results_.clear();
    resultOf_.clear();
    bound_.clear();
    fieldOf_.clear();
    formulas_.clear();
    pendingPage_.clear();
    silver_.clear();
    headers_.clear();
    titles_.clear();
    columnHeaders_.clear();
    columnFooters_.clear();
    summaries_.clear();
    footers_.clear();
    for (const auto& child : report_.children()) {
        if (!child->visible || child->kind() != ObjectKind::Band)
            continue;
        switch (child->bandType) {
        case BandType::Header:
            headers_ << child.get();
            break;
        case BandType::Title:
            titles_ << child.get();
            break;
        case BandType::ColumnHeader:
            columnHeaders_ << child.get();
            break;
        case BandType::ColumnFooter:
            columnFooters_ << child.get();
            break;
        case BandType::Summary:
            summaries_ << child.get();
            break;
        case BandType::Footer:
            footers_ << child.get();
            break;
        case BandType::Detail:
            break;
        }
    }
    // Makes sure the report itself has a level even without data, since the record walk and the
    // lookups below expect one.
    setDataset(report_, levels_.count(&report_) ? levels_[&report_]->dataset : nullptr);
    for (auto& [node, level] : levels_) {
        level->position = -1;
        level->visited = -1;
        level->allRows = true;
        level->rows.clear();
        level->count = level->dataset ? level->dataset->rowCount() : 0;
    }
    collectResults(report_);

    paper_ = paperSize(report_);
    area_ = QRectF(pixels(report_.margins.left), pixels(report_.margins.top),
                   paper_.width() - pixels(report_.margins.left) - pixels(report_.margins.right),
                   paper_.height() - pixels(report_.margins.top) - pixels(report_.margins.bottom));
    y_ = area_.top();
    pageHasBody_ = false;
    pendingBreak_ = false;
    recordsDone_ = false;
    carbonCopy_ = 1;

    Level& main = *levels_[&report_];
    // Without data the details print once, on no record.
    if (main.dataset == nullptr)
        main.count = 1;
    out_.pages.clear();
    startPage();
    printingTitles_ = true;
    for (const ReportNode* title : titles_)
        placeBody(*title);
    printingTitles_ = false;
    takePendingBreak();
    // On the first page column headers follow the titles; on later pages startPage() places them
    // under the page headers.
    if (out_.pages.size() == 1) {
        for (const ReportNode* band : columnHeaders_)
            placeFrame(*band, y_);
    }
    runRecords(report_, main, 0, main.count);
    finishGrid();
    for (const ReportNode* band : columnFooters_)
        placeFrame(*band, y_);
    recordsDone_ = true;
    for (const ReportNode* band : summaries_)
        placeBody(*band);
    endPage();
    // Page number marks can be filled only once every page exists.
    out_.numberPages();
    return std::move(out_);
}

// ---- Records ------------------------------------------------------------------------------------

void ReportLayout::runRecords(const ReportNode& container, Level& level, int from, int to) {
    // Each position is visited for totals, then the container's visible children are placed in
    // order; a group takes the whole run of records sharing its key, so next jumps past it.
    for (int position = from; position < to;) {
        level.position = position;
        visit(level);
        int next = position + 1;
        for (const auto& child : container.children()) {
            if (!child->visible)
                continue;
            if (isBand(*child, BandType::Detail)) {
                placeBody(*child);
            } else if (child->kind() == ObjectKind::DetailGrid) {
                placeGridCell(*child);
            } else if (child->kind() == ObjectKind::Group) {
                const int end = groupEnd(*child, level, level.position, to);
                runGroup(*child, level, level.position, end);
                next = qMax(next, end);
            } else if (child->kind() == ObjectKind::SubDetail) {
                runSubDetail(*child);
            }
        }
        flushPending();
        position = next;
    }
    // Footers and summaries placed after the run read the values of its last record.
    if (to > from)
        level.position = to - 1;
}

// Only neighbouring records are compared, so the run ends at the first record whose key differs
// from the one at from, and equal keys further on start another run; an unknown key field reads as
// null everywhere and never ends a run.
int ReportLayout::groupEnd(const ReportNode& group, const Level& level, int from, int to) const {
    const QStringList names = fieldList(group.dataField);
    if (names.isEmpty() || level.dataset == nullptr)
        return to;
    QList<int> fields;
    for (const QString& name : names)
        fields << level.dataset->fieldIndex(name);
    auto keyAt = [&](int position) {
        QVariantList key;
        for (const int field : fields)
            key << level.dataset->value(level.rowAt(position), field);
        return key;
    };
    const QVariantList first = keyAt(from);
    int end = from + 1;
    while (end < to && keyAt(end) == first)
        ++end;
    return end;
}

// The group's totals restart before its header bands, and its footer bands see its last record.
void ReportLayout::runGroup(const ReportNode& group, Level& level, int from, int to) {
    level.position = from;
    resetResults(&group, nullptr, &level);
    if (group.pageBreak == PageBreak::Before)
        breakPage();
    placeBands(group, {BandType::Header, BandType::Title, BandType::ColumnHeader});
    runRecords(group, level, from, to);
    level.position = to - 1;
    placeBands(group, {BandType::ColumnFooter, BandType::Summary, BandType::Footer});
    if (group.pageBreak == PageBreak::After)
        pendingBreak_ = true;
}

// Without a level, data or selected rows the sub-detail prints nothing, not even its header or
// footer bands.
void ReportLayout::runSubDetail(const ReportNode& subDetail) {
    const auto found = levels_.find(&subDetail);
    if (found == levels_.end() || found->second->dataset == nullptr)
        return;
    Level& level = *found->second;
    selectRows(subDetail, level);
    if (level.count == 0)
        return;
    level.position = 0;
    level.visited = -1;
    resetResults(nullptr, &subDetail, nullptr);
    if (subDetail.pageBreak == PageBreak::Before)
        breakPage();
    placeBands(subDetail, {BandType::Header, BandType::Title, BandType::ColumnHeader});
    runRecords(subDetail, level, 0, level.count);
    placeBands(subDetail, {BandType::ColumnFooter, BandType::Summary, BandType::Footer});
    if (subDetail.pageBreak == PageBreak::After)
        pendingBreak_ = true;
}

// With linked fields, rows are filtered in memory to those whose linked fields equal the master's
// fields, paired by position, reusing the linked name when the master list is shorter; otherwise
// the dataset is reopened with its parameters taken from master fields of the same name. Without a
// master link or a current master record, every row is used.
void ReportLayout::selectRows(const ReportNode& subDetail, Level& level) {
    level.allRows = true;
    level.rows.clear();
    level.count = level.dataset->rowCount();
    if (!subDetail.masterLink)
        return;
    // The master is the data of the sub-detail's parent, or of the parent's parent when that is a group.
    const ReportNode* master = subDetail.parent();
    if (master != nullptr && master->kind() == ObjectKind::Group)
        master = master->parent();
    const auto found = master != nullptr ? levels_.find(master) : levels_.end();
    if (found == levels_.end() || found->second->dataset == nullptr || found->second->row() < 0)
        return;
    const Level& masterLevel = *found->second;
    auto masterValue = [&](const QString& name) {
        return masterLevel.dataset->value(masterLevel.row(), masterLevel.dataset->fieldIndex(name));
    };
    const QStringList masterFields = fieldList(subDetail.masterFields);
    const QStringList linkedFields = fieldList(subDetail.linkedFields);
    if (!linkedFields.isEmpty()) {
        QList<std::pair<int, QVariant>> wanted;
        for (qsizetype i = 0; i < linkedFields.size(); ++i) {
            const QString& masterName = i < masterFields.size() ? masterFields[i] : linkedFields[i];
            wanted.append({level.dataset->fieldIndex(linkedFields[i]), masterValue(masterName)});
        }
        level.allRows = false;
        for (int row = 0; row < level.dataset->rowCount(); ++row) {
            bool match = true;
            for (const auto& [field, value] : wanted)
                match = match && !value.isNull() && level.dataset->value(row, field) == value;
            if (match)
                level.rows << row;
        }
        level.count = int(level.rows.size());
        return;
    }
    const QStringList parameters = level.dataset->parameters();
    if (parameters.isEmpty())
        return;
    QVariantMap values;
    for (const QString& parameter : parameters) {
        // A non-empty masterFields list limits which parameters are filled; the others are left
        // out of the map.
        if (masterFields.isEmpty() || masterFields.contains(parameter, Qt::CaseInsensitive))
            values.insert(parameter, masterValue(parameter));
    }
    try {
        level.dataset->reopen(values);
    } catch (const AppError& error) {
        message(objectMessage(subDetail, error.message()));
    }
    level.count = level.dataset->rowCount();
}

// Bands come out in the container's child order, not in the order of types given; the types only
// choose which bands take part.
void ReportLayout::placeBands(const ReportNode& container, std::initializer_list<BandType> types) {
    for (const auto& child : container.children()) {
        if (!child->visible || child->kind() != ObjectKind::Band)
            continue;
        for (const BandType type : types) {
            if (child->bandType == type)
                placeBody(*child);
        }
    }
}

// ---- Data results -------------------------------------------------------------------------------

void ReportLayout::collectResults(const ReportNode& node) {
    // Children are registered first. A result counts the records of its bound level, restarts with
    // the nearest group between it and that level, and is a page total when it sits outside groups
    // in a footer or column footer band placed directly on the report.
    for (const auto& child : node.children())
        collectResults(*child);
    if (node.kind() != ObjectKind::DataResult)
        return;
    auto result = std::make_unique<Result>();
    result->node = &node;
    Level* level = boundLevel(node);
    result->container = level != nullptr ? level->container : nullptr;
    for (const ReportNode* up = node.parent(); up != nullptr && up != result->container; up = up->parent()) {
        if (up->kind() == ObjectKind::Group) {
            result->group = up;
            break;
        }
    }
    const ReportNode* band = node.parent();
    while (band != nullptr && band->kind() != ObjectKind::Band)
        band = band->parent();
    result->page = result->group == nullptr && band != nullptr && band->parent() == &report_ &&
                   (band->bandType == BandType::Footer || band->bandType == BandType::ColumnFooter);
    resultOf_.insert(&node, result.get());
    results_.push_back(std::move(result));
}

// Called with a group when that group starts, or with a container when a sub-detail starts; page
// totals are reset only by startPage().
void ReportLayout::resetResults(const ReportNode* group, const ReportNode* container, Level* level) {
    for (const auto& result : results_) {
        if (group != nullptr && result->group == group) {
            result->totals.reset();
            // The group's first record was counted before the group began.
            if (level != nullptr && level->visited == level->position &&
                result->container == level->container) {
                // visit() will not count that record again, so it is added here to the freshly
                // reset totals.
                int scale = -1;
                const QVariant value = valueAt(*result->node, *level, scale);
                result->totals.add(value, scale);
            }
        } else if (container != nullptr && result->container == container && result->group == nullptr &&
                   !result->page) {
            result->totals.reset();
        }
    }
}

// Page totals wait in pendingPage_ until the record's bands are placed, so they land on the page
// where the record actually prints.
void ReportLayout::visit(Level& level) {
    if (level.position <= level.visited)
        return;
    level.visited = level.position;
    for (const auto& result : results_) {
        if (result->container != level.container)
            continue;
        int scale = -1;
        QVariant value = valueAt(*result->node, level, scale);
        if (result->page)
            pendingPage_.emplace_back(result.get(), std::move(value), scale);
        else
            result->totals.add(value, scale);
    }
}

void ReportLayout::flushPending() {
    for (auto& [result, value, scale] : pendingPage_)
        result->totals.add(value, scale);
    pendingPage_.clear();
}

// Only a Simple result hands the control's current value to the totals; a control with no
// registered result prints nothing.
QString ReportLayout::resultText(const ReportNode& control, ValueKind& kind) {
    kind = ValueKind::Text;
    const Result* result = resultOf_.value(&control);
    if (result == nullptr)
        return {};
    int scale = -1;
    QVariant current;
    if (control.result == ResultKind::Simple)
        current = dataValue(control, scale);
    const QString text = result->totals.text(control.result, control.displayMask, current, scale);
    kind = result->totals.kindOf(control.result, current, text);
    return text;
}

// ---- Values of controls -------------------------------------------------------------------------

ReportLayout::Level* ReportLayout::boundLevel(const ReportNode& control) {
    // The climb starts at the grandparent, past the band that holds the control; the answer is
    // cached per control, a null one included.
    const auto found = bound_.find(&control);
    if (found != bound_.end())
        return *found;
    // The data of the nearest sub-detail or report above the control's container.
    Level* level = nullptr;
    const ReportNode* up = control.parent() != nullptr ? control.parent()->parent() : nullptr;
    for (; up != nullptr; up = up->parent()) {
        if (up->kind() == ObjectKind::SubDetail || up->kind() == ObjectKind::Report) {
            const auto it = levels_.find(up);
            level = it != levels_.end() ? it->second.get() : nullptr;
            break;
        }
    }
    bound_.insert(&control, level);
    return level;
}

QVariant ReportLayout::dataValue(const ReportNode& control, int& scale) {
    scale = -1;
    Level* level = boundLevel(control);
    if (level == nullptr || level->dataset == nullptr)
        return {};
    return valueAt(control, *level, scale);
}

// A non-blank formula takes precedence over the field. Field indices are cached per control, so an
// unknown field is reported once and then reads as null; scale is the field's decimal places, -1
// otherwise.
QVariant ReportLayout::valueAt(const ReportNode& control, const Level& level, int& scale) {
    scale = -1;
    if (level.dataset == nullptr || level.row() < 0)
        return {};
    if (!control.dataFormula.trimmed().isEmpty())
        return formulaValue(control, level);
    auto found = fieldOf_.find(&control);
    if (found == fieldOf_.end()) {
        const int field = level.dataset->fieldIndex(control.dataField);
        if (field < 0 && !control.dataField.trimmed().isEmpty()) {
            message(objectMessage(
                control,
                QStringLiteral("o campo \"%1\" não existe nos dados do relatório.").arg(control.dataField)));
        }
        found = fieldOf_.insert(&control, field);
    }
    if (*found < 0)
        return {};
    scale = level.dataset->field(*found).scale;
    return level.dataset->value(level.row(), *found);
}

// Each formula is parsed once per prepare; after a parse error the control reads as null with no
// further messages, while evaluation errors go to message() each time they occur.
QVariant ReportLayout::formulaValue(const ReportNode& control, const Level& level) {
    auto found = formulas_.find(&control);
    if (found == formulas_.end()) {
        std::optional<ReportExpression> parsed;
        try {
            parsed = ReportExpression::parse(control.dataFormula);
        } catch (const AppError& error) {
            message(objectMessage(control, error.message()));
        }
        found = formulas_.emplace(&control, std::move(parsed)).first;
    }
    if (!found->second)
        return {};
    const ReportDataset& dataset = *level.dataset;
    const int row = level.row();
    try {
        return found->second->evaluate(
            [&](const QString& name) -> std::optional<QVariant> {
                const int field = dataset.fieldIndex(name);
                if (field < 0)
                    return std::nullopt;
                return dataset.value(row, field);
            },
            now_);
    } catch (const AppError& error) {
        message(objectMessage(control, error.message()));
        return {};
    }
}

// Climbs through bands, grids and groups to the nearest sub-detail or report; any other kind of
// container on the way gives null.
const ReportDataset* ReportLayout::mergeData(const ReportNode& control, int& row) {
    row = -1;
    for (const ReportNode* up = control.parent(); up != nullptr; up = up->parent()) {
        switch (up->kind()) {
        case ObjectKind::SubDetail:
        case ObjectKind::Report: {
            const auto found = levels_.find(up);
            if (found == levels_.end() || found->second->dataset == nullptr)
                return nullptr;
            row = found->second->row();
            return found->second->dataset;
        }
        case ObjectKind::Band:
        case ObjectKind::DetailGrid:
        case ObjectKind::Group:
            continue;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

// Numbers by position within the current run, so a sub-detail restarts at 1 each time it runs; 0
// without a current record.
int ReportLayout::recordNumber(const ReportNode& control) {
    const Level* level = boundLevel(control);
    return level != nullptr && level->dataset != nullptr && level->row() >= 0 ? level->position + 1 : 0;
}

// ---- Pages --------------------------------------------------------------------------------------

double ReportLayout::frameHeight(const QList<const ReportNode*>& bands) {
    // startPage() uses this total, margins included, to keep room at the foot of the page.
    double height = 0;
    for (const ReportNode* band : bands) {
        height += bands_->layout(*band, bandWidth(*band)).height + pixels(band->margins.top) +
                  pixels(band->margins.bottom);
    }
    return height;
}

// Page totals restart before the headers print; limit_ is the lowest point a body band may reach,
// leaving room for every footer and column footer.
void ReportLayout::startPage() {
    out_.pages.push_back(PreparedPage{paper_, {}});
    y_ = area_.top();
    pageHasBody_ = false;
    pageHasRecords_ = false;
    for (const auto& result : results_) {
        if (result->page)
            result->totals.reset();
    }
    for (PageItem& item : bands_->frame(report_, area_))
        out_.pages.back().items.push_back(std::move(item));
    for (const ReportNode* band : headers_)
        placeFrame(*band, y_);
    if (out_.pages.size() > 1) {
        for (const ReportNode* band : columnHeaders_)
            placeFrame(*band, y_);
    }
    limit_ = area_.bottom() - frameHeight(footers_) - frameHeight(columnFooters_);
}

// An unfinished across row is closed so the column footers start below it. Column footers print
// here only while records are still running, since prepare() places them itself afterwards;
// footers stack upward from the bottom of the print area by their total height.
void ReportLayout::endPage() {
    if (grid_->node != nullptr && grid_->column > 0) {
        y_ = qMax(y_, grid_->rowBottom);
        grid_->column = 0;
    }
    if (!recordsDone_) {
        for (const ReportNode* band : columnFooters_)
            placeFrame(*band, y_);
    }
    double top = area_.bottom() - frameHeight(footers_);
    for (const ReportNode* band : footers_) {
        placeFrame(*band, top);
        top = y_;
    }
}

void ReportLayout::newPage() {
    endPage();
    startPage();
}

void ReportLayout::breakPage() {
    // A title alone does not make a page that a break before must leave.
    if (pageHasRecords_)
        newPage();
}

// A break asked for after a band waits for the next band and applies only when the page already
// has something, so a break at the very end adds no blank page.
void ReportLayout::takePendingBreak() {
    if (!pendingBreak_)
        return;
    pendingBreak_ = false;
    if (pageHasBody_)
        newPage();
}

// Titles mark the page as having a body but not records, which is what breakPage() checks.
void ReportLayout::markBody() {
    pageHasBody_ = true;
    if (!printingTitles_)
        pageHasRecords_ = true;
}

// Adds the left margins of every container between the band and the report; y is left to the
// caller.
QPointF ReportLayout::bandOrigin(const ReportNode& band) const {
    double x = area_.left() + pixels(band.margins.left);
    for (const ReportNode* up = band.parent(); up != nullptr && up != &report_; up = up->parent())
        x += pixels(up->margins.left);
    return {x, 0};
}

double ReportLayout::bandWidth(const ReportNode& band) const {
    double width = area_.width() - pixels(band.margins.left) - pixels(band.margins.right);
    for (const ReportNode* up = band.parent(); up != nullptr && up != &report_; up = up->parent())
        width -= pixels(up->margins.left) + pixels(up->margins.right);
    return width;
}

// Places the band at a fixed top without checking the page limit, copies stacked one below
// another, and leaves y_ under the last copy.
void ReportLayout::placeFrame(const ReportNode& band, double top) {
    for (int copy = 1; copy <= qMax(1, band.carbonCopies); ++copy) {
        carbonCopy_ = copy;
        const BandLayout::Content content = bands_->layout(band, bandWidth(band));
        top += pixels(band.margins.top);
        emitBand(band, content, top, content.height);
        top += content.height + pixels(band.margins.bottom);
    }
    carbonCopy_ = 1;
    y_ = top;
}

// Any grid in progress is finished first, so a body band starts below its cells.
void ReportLayout::placeBody(const ReportNode& band) {
    if (grid_->node != nullptr)
        finishGrid();
    if (band.pageBreak == PageBreak::Before)
        breakPage();
    takePendingBreak();
    for (int copy = 1; copy <= qMax(1, band.carbonCopies); ++copy) {
        carbonCopy_ = copy;
        // Each placed copy flips the shading, so successive records alternate between shaded and
        // plain.
        if (band.alternateColor)
            silver_[&band] = !silver_.value(&band);
        fit(band, bands_->layout(band, bandWidth(band)));
    }
    carbonCopy_ = 1;
    if (band.pageBreak == PageBreak::After)
        pendingBreak_ = true;
}

// Loops until the band is placed: whole when it fits in the room between y_ and limit_ less its
// margins, otherwise moved to a new page or split, with the top part printed and the rest carried
// to the next page.
void ReportLayout::fit(const ReportNode& band, BandLayout::Content content) {
    const double above = pixels(band.margins.top);
    const double below = pixels(band.margins.bottom);
    for (;;) {
        const double room = limit_ - y_ - above - below;
        if (content.height <= room + epsilon) {
            emitBand(band, content, y_ + above, content.height);
            y_ += above + content.height + below;
            break;
        }
        // A band that must stay whole goes to the next page, unless the page has nothing else.
        if (band.integralHeight && pageHasBody_) {
            newPage();
            continue;
        }
        BandLayout::Content rest;
        // Cuts fall between glued runs first; only on a page with nothing else may a forced cut go
        // through a run, since a new page would start just as empty.
        if (!split(content, room, rest) && (pageHasBody_ || !split(content, room, rest, true))) {
            if (pageHasBody_) {
                newPage();
                continue;
            }
            // Taller than a whole page and nothing to cut: it prints as it is.
            emitBand(band, content, y_ + above, content.height);
            y_ += above + content.height + below;
            break;
        }
        // The top part fills the page down to limit_, so nothing else goes below it.
        emitBand(band, content, y_ + above, room);
        y_ = limit_;
        markBody();
        flushPending();
        if (rest.pieces.empty())
            break;
        newPage();
        content = std::move(rest);
    }
    markBody();
    flushPending();
}

// Pieces whose glued run ends at or above cut stay; the rest move to rest, raised by the top of
// the highest one moved. With pieces 0-40, 40-80 glued to it, and 80-120, a cut at 100 keeps the
// first two and moves the third up by 80 to 0-40; a cut at 60 keeps nothing and returns false.
bool ReportLayout::split(BandLayout::Content& content, double cut, BandLayout::Content& rest, bool forced) {
    // The foot of the run of glued pieces each piece belongs to.
    std::vector<double> runBottom(content.pieces.size());
    // Backwards, a head piece takes the lowest bottom of the glued pieces after it; the forward
    // pass copies that value down the run, while a forced split treats each piece alone.
    for (std::size_t i = content.pieces.size(); i-- > 0;) {
        const BandLayout::Piece& piece = content.pieces[i];
        runBottom[i] = piece.bottom;
        if (!forced && i + 1 < content.pieces.size() && content.pieces[i + 1].glued)
            runBottom[i] = qMax(runBottom[i], runBottom[i + 1]);
    }
    for (std::size_t i = 1; i < content.pieces.size(); ++i) {
        if (!forced && content.pieces[i].glued)
            runBottom[i] = runBottom[i - 1];
    }
    std::vector<BandLayout::Piece> kept;
    double shift = cut;
    for (std::size_t i = 0; i < content.pieces.size(); ++i) {
        BandLayout::Piece& piece = content.pieces[i];
        if (runBottom[i] <= cut + epsilon) {
            kept.push_back(std::move(piece));
        } else {
            // A run cut by force starts anew on the next page.
            if (i > 0 && runBottom[i - 1] <= cut + epsilon)
                piece.glued = false;
            shift = qMin(shift, piece.top);
            rest.pieces.push_back(std::move(piece));
        }
    }
    if (kept.empty() || shift <= epsilon) {
        // Nothing fits above the cut: the content stays whole.
        for (BandLayout::Piece& piece : rest.pieces)
            kept.push_back(std::move(piece));
        content.pieces = std::move(kept);
        rest = {};
        return false;
    }
    for (BandLayout::Piece& piece : rest.pieces) {
        for (PageItem& item : piece.items)
            PreparedReport::translate(item, QPointF(0, -shift));
        piece.top -= shift;
        piece.bottom -= shift;
    }
    // The rest is raised by shift, not by cut, so a gap between the last kept piece and the cut
    // does not carry over.
    rest.height = content.height - shift;
    content.pieces = std::move(kept);
    content.height = cut;
    return true;
}

void ReportLayout::emitBand(const ReportNode& band, const BandLayout::Content& content, double top,
                            double height) {
    // Piece items are in band coordinates and move to the band's rectangle; shading goes first so
    // it lies beneath the frame and contents.
    const QRectF rect(bandOrigin(band).x(), top, bandWidth(band), height);
    std::vector<PageItem>& items = out_.pages.back().items;
    if (silver_.value(&band))
        items.emplace_back(ShapeItem{ShapeItem::Shape::Rectangle, rect, {}, {}, QColor(192, 192, 192)});
    for (PageItem& item : bands_->frame(band, rect))
        items.push_back(std::move(item));
    for (const BandLayout::Piece& piece : content.pieces) {
        for (PageItem item : piece.items) {
            PreparedReport::translate(item, rect.topLeft());
            items.push_back(std::move(item));
        }
    }
}

// ---- Detail grids -------------------------------------------------------------------------------

void ReportLayout::placeGridCell(const ReportNode& grid) {
    // Each call lays out one record as one cell. In-columns grids only collect it here; across
    // grids place it beside the previous cell, may move the first cell of a row to a new page, and
    // set y_ to the tallest cell once the row is full.
    if (grid_->node != &grid)
        finishGrid();
    grid_->node = &grid;
    const int columns = qMax(1, grid.columnCount);
    const double cellWidth = bandWidth(grid) / columns;
    BandLayout::Content cell = bands_->layout(grid, cellWidth);
    if (grid.organization == GridOrganization::InColumns) {
        grid_->cells.push_back(std::move(cell));
        return;
    }
    if (grid_->column == 0) {
        takePendingBreak();
        if (cell.height > limit_ - y_ + epsilon && pageHasBody_)
            newPage();
        grid_->rowTop = y_;
        grid_->rowBottom = y_;
    }
    const double left = bandOrigin(grid).x() + grid_->column * cellWidth;
    std::vector<PageItem>& items = out_.pages.back().items;
    for (PageItem& item : bands_->frame(grid, QRectF(left, grid_->rowTop, cellWidth, cell.height)))
        items.push_back(std::move(item));
    for (const BandLayout::Piece& piece : cell.pieces) {
        for (PageItem item : piece.items) {
            PreparedReport::translate(item, QPointF(left, grid_->rowTop));
            items.push_back(std::move(item));
        }
    }
    grid_->rowBottom = qMax(grid_->rowBottom, grid_->rowTop + cell.height);
    markBody();
    if (++grid_->column == columns) {
        y_ = grid_->rowBottom;
        grid_->column = 0;
    }
}

// In-columns cells are flushed; a partly filled across row still moves y_ below its tallest cell.
void ReportLayout::finishGrid() {
    if (grid_->node == nullptr)
        return;
    if (grid_->node->organization == GridOrganization::InColumns) {
        flushGridColumns();
    } else if (grid_->column > 0) {
        y_ = grid_->rowBottom;
        grid_->column = 0;
    }
    grid_->node = nullptr;
}

// Cells go down then across, each slot as tall as the tallest cell. Each page takes rows as the
// smaller of what fits and the cells left over the columns, rounded up: 7 cells in 3 columns with
// room for 10 give 3 rows, filled as 3, 3 and 1.
void ReportLayout::flushGridColumns() {
    const ReportNode& grid = *grid_->node;
    const std::vector<BandLayout::Content> cells = std::move(grid_->cells);
    grid_->cells.clear();
    grid_->node = nullptr;
    const int columns = qMax(1, grid.columnCount);
    const double cellWidth = bandWidth(grid) / columns;
    double cellHeight = 0;
    for (const BandLayout::Content& cell : cells)
        cellHeight = qMax(cellHeight, cell.height);
    takePendingBreak();
    std::size_t next = 0;
    while (next < cells.size()) {
        int fits = cellHeight > 0 ? int(std::floor((limit_ - y_ + epsilon) / cellHeight)) : int(cells.size());
        // With no room for one cell the page moves on, unless it is empty, where one row is
        // forced.
        if (fits < 1 && pageHasBody_) {
            newPage();
            continue;
        }
        fits = qMax(1, fits);
        const int remaining = int(cells.size() - next);
        // The columns of a page are as even as the records left allow.
        const int rows = qMin(fits, (remaining + columns - 1) / columns);
        std::vector<PageItem>& items = out_.pages.back().items;
        for (int i = 0; i < rows * columns && next + std::size_t(i) < cells.size(); ++i) {
            const QPointF at(bandOrigin(grid).x() + (i / rows) * cellWidth, y_ + (i % rows) * cellHeight);
            const BandLayout::Content& cell = cells[next + std::size_t(i)];
            for (PageItem& item : bands_->frame(grid, QRectF(at, QSizeF(cellWidth, cell.height))))
                items.push_back(std::move(item));
            for (const BandLayout::Piece& piece : cell.pieces) {
                for (PageItem item : piece.items) {
                    PreparedReport::translate(item, at);
                    items.push_back(std::move(item));
                }
            }
        }
        next += std::size_t(rows * columns);
        y_ += rows * cellHeight;
        markBody();
        if (next < cells.size())
            newPage();
    }
}
