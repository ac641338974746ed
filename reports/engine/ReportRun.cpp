/*
 * Hands the report's rows and each sub-detail's rows to one layout set to the given time, then
 * prepares it.
 */
#include "reports/engine/ReportRun.h"

#include "reports/engine/ReportLayout.h"

PreparedReport ReportRun::prepare(const QDateTime& now) const {
    ReportLayout layout(*report);
    layout.setNow(now);
    layout.setDataset(*report, dataset.get());
    for (const auto& [node, rows] : subDetails)
        layout.setDataset(*node, rows.get());
    return layout.prepare();
}
