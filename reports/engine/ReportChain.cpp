/*
 * Prepares a report, then each report it names as the next, fetched by title through the loader,
 * until one names none, the loader is empty or gives nothing, or a title comes round again.
 */
#include "reports/engine/ReportChain.h"

#include <QStringList>

std::vector<PreparedReport> ReportChain::prepare(std::unique_ptr<ReportRun> first, const Loader& loader,
                                                 const QDateTime& now) {
    std::vector<PreparedReport> prepared;
    QStringList seen;
    for (std::unique_ptr<ReportRun> run = std::move(first); run != nullptr;) {
        seen << run->title;
        prepared.push_back(run->prepare(now));
        const QString next = run->report->nextReport;
        if (next.isEmpty())
            break;
        // Titles are checked against every report prepared so far, so a report naming itself or a
        // longer loop stops before anything is prepared twice.
        if (seen.contains(next)) {
            prepared.back().addMessage(repeatedMessage(next));
            break;
        }
        run = loader ? loader(next) : nullptr;
    }
    return prepared;
}

QString ReportChain::repeatedMessage(const QString& title) {
    return QStringLiteral("O relatório \"%1\" já foi gerado nesta sequência de relatórios encadeados; a "
                          "sequência termina aqui para não se repetir sem fim.")
        .arg(title);
}
