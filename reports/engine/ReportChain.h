#pragma once

#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportRun.h"

#include <functional>
#include <memory>
#include <vector>

// A report and the reports it names as the next one, prepared one after the other. A report that comes
// round again (one that names itself, or closes a loop) is not prepared a second time: the chain ends
// there, with a message on the last report prepared.
class ReportChain {
public:
    // The report of that title, ready to run; nothing when there is none.
    using Loader = std::function<std::unique_ptr<ReportRun>(const QString& title)>;

    static std::vector<PreparedReport> prepare(std::unique_ptr<ReportRun> first, const Loader& loader,
                                               const QDateTime& now = QDateTime::currentDateTime());
    static QString repeatedMessage(const QString& title);
};
