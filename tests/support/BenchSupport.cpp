#include "tests/support/BenchSupport.h"

#include <QProcess>
#include <QTextStream>
#include <sys/resource.h>

namespace BenchSupport {

void prepareEnvironment() {
#ifdef VORN_BUILD_DIR
    if (qEnvironmentVariableIsEmpty("FIREBIRD"))
        qputenv("FIREBIRD", VORN_BUILD_DIR "/fbroot");
    if (qEnvironmentVariableIsEmpty("VORN_TEMPLATE_DB"))
        qputenv("VORN_TEMPLATE_DB", VORN_BUILD_DIR "/template/VORN.FDB");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

double peakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double runSeconds(const QString& program, const QStringList& arguments, const QByteArray& input) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

void report(const QString& what, double ours, double baseline, double goal) {
    const double ratio = baseline > 0 ? ours / baseline : 0;
    QTextStream(stdout) << what << ": ours " << QString::number(ours, 'f', 3) << " s, baseline "
                        << QString::number(baseline, 'f', 3) << " s, ratio " << QString::number(ratio, 'f', 2)
                        << " (goal at most " << goal << ") " << (ratio <= goal ? "met" : "NOT MET")
                        << ", peak memory " << QString::number(peakMemoryMiB(), 'f', 1) << " MiB\n";
}

} // namespace BenchSupport
