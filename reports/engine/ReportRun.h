#pragma once

#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportDataset.h"
#include "reports/engine/ReportNode.h"

#include <QDateTime>

#include <memory>
#include <utility>
#include <vector>

// A report ready to be laid out: its model with the rows of the report and of its sub-details.
class ReportRun {
public:
    QString title;
    std::unique_ptr<ReportNode> report;
    std::unique_ptr<ReportDataset> dataset;
    std::vector<std::pair<const ReportNode*, std::unique_ptr<ReportDataset>>> subDetails;

    PreparedReport prepare(const QDateTime& now = QDateTime::currentDateTime()) const;
};
