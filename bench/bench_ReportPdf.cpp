// A report of 10,000 rows and 5 columns with a group and a summary, laid out and written to PDF, against a
// plain loop that draws the same texts at the same places with QPdfWriter. Also the memory the prepared
// pages of that report take.

#include "bench/ReportBench.h"
#include "reports/engine/ReportDataset.h"
#include "reports/engine/ReportLayout.h"
#include "reports/engine/ReportPainter.h"
#include "tests/support/BenchSupport.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

using namespace ReportBench;

double residentMiB() {
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024 * 1024) : 0;
}

// The same texts at the same places, one drawText each, as plainly as QPdfWriter allows.
void plainLoop(const PreparedReport& prepared, const QString& fileName) {
    QPdfWriter writer(fileName);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    const double scale = writer.resolution() / 96.0;
    QFont font = prepared.fonts.value(0);
    font.setPointSizeF(font.pointSizeF() / scale);
    painter.scale(scale, scale);
    painter.setFont(font);
    for (std::size_t page = 0; page < prepared.pages.size(); ++page) {
        if (page > 0)
            writer.newPage();
        for (const PageItem& item : prepared.pages[page].items) {
            if (const auto* text = std::get_if<TextItem>(&item))
                painter.drawText(text->rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text->text);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    BenchSupport::prepareEnvironment();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const auto report = model();
    const auto rows = data();

    const double before = residentMiB();
    QElapsedTimer timer;
    timer.start();
    ReportLayout layout(*report);
    layout.setDataset(*report, rows.get());
    const PreparedReport prepared = layout.prepare();
    const double held = residentMiB() - before;
    ReportPainter::writePdf({&prepared}, dir.filePath(QStringLiteral("ours.pdf")));
    const double ours = timer.nsecsElapsed() / 1e9;

    timer.restart();
    plainLoop(prepared, dir.filePath(QStringLiteral("plain.pdf")));
    const double baseline = timer.nsecsElapsed() / 1e9;

    BenchSupport::report(
        QStringLiteral("report of 10,000 rows to PDF (%1 pages), engine against drawing the texts")
            .arg(prepared.pages.size()),
        ours, baseline, 1.5);
    BenchSupport::reportMemory(QStringLiteral("prepared pages of that report held in memory, against a "
                                              "budget of 50 MiB"),
                               std::max(held, 0.0), 50, 1.0);
    return BenchSupport::exitCode(prepared.messages.isEmpty());
}
