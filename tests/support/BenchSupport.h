#pragma once

#include <QElapsedTimer>
#include <QString>

class TestDatabase;

// What the benchmark programs share: the environment the tests get from ctest, and the figures.
namespace BenchSupport {
// Sets FIREBIRD and VORN_TEMPLATE_DB to the build's own when they are not set.
void prepareEnvironment();
// Peak resident memory of this process, in MiB.
double peakMemoryMiB();
// Seconds a command takes, run to its end; negative when it fails.
double runSeconds(const QString& program, const QStringList& arguments, const QByteArray& input = {});
void report(const QString& what, double ours, double baseline, double goal);

// A command run to its end with the time it took and its own peak resident memory (MiB); seconds is
// negative when it fails.
struct Run {
    double seconds = -1;
    double peakMiB = 0;
};
Run runMeasured(const QString& program, const QStringList& arguments, const QByteArray& input = {});
// isql-fb running the script on the test database, in its own process (so that this one carries no cache
// of what it did).
Run runIsql(const TestDatabase& base, const QByteArray& script);
// Like report, for memory in MiB.
void reportMemory(const QString& what, double ours, double baseline, double goal);
} // namespace BenchSupport
