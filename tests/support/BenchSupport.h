#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <vector>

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
// The middle of the figures (of several runs of one side).
double median(std::vector<double> values);
// Runs each side `turns` times, alternately, so that a machine busy with other work weighs on each alike,
// and reports the medians of each side's seconds.
void reportAlternating(const QString& what, const std::function<double()>& ours,
                       const std::function<double()>& baseline, double goal, int turns = 3);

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
