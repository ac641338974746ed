#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <vector>

class TestDatabase;

// What the benchmark programs share: the environment the tests get from ctest, and the figures.
namespace BenchSupport {
// Sets FIREBIRD, VORN_TEMPLATE_DB and VORN_SOURCE_DIR to the build's own when they are not set.
void prepareEnvironment();
// Quick mode (VORN_BENCH_RAPIDO=1, as ctest runs every benchmark): a thousandth of the rows and one
// turn, so that a benchmark that cannot run fails the tests; its figures are printed but not judged.
bool quick();
// The rows of a full run, or a thousandth of them (at least `minimum`) in quick mode.
int rows(int full, int minimum = 10);
// The turns of a full run, or one in quick mode.
int turns(int full);
// What a benchmark's main answers: 0 when its own check held and every figure could be measured.
int exitCode(bool checked);
// Peak resident memory of this process, in MiB.
double peakMemoryMiB();
// Seconds a command takes, run to its end; negative when it fails.
double runSeconds(const QString& program, const QStringList& arguments, const QByteArray& input = {});
// Prints "ratio X (goal at most Y) met" or "not met"; a side that could not be measured (a negative
// figure) is printed as such and makes exitCode() fail. A goal of 0 prints the figure without one.
void report(const QString& what, double ours, double baseline, double goal);
// "met" or "not met" for a ratio against its goal; "not judged" in quick mode (too few rows for the
// figures to mean anything).
QString verdict(double ratio, double goal);
// The middle of the figures (of several runs of one side).
double median(std::vector<double> values);
// Runs the sides one after the other, `turns` times (one turn in quick mode), so that a machine busy with
// other work weighs on each alike; the medians of each side's seconds, in the sides' order. The first
// turn runs them in the order given, the next one backwards, and so on: a side does not always follow
// the same other side (the first attachment after another process used the database costs more).
std::vector<double> inTurns(const std::vector<std::function<double()>>& sides, int turns = 3);
// Runs each side `turns` times, alternately, and reports the medians of each side's seconds.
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
// The machine's load averages as /proc/loadavg gives them ("load 1.2 3.4 5.6"), to print beside figures.
QString load();
// Like report, for memory in MiB.
void reportMemory(const QString& what, double ours, double baseline, double goal);
// Memory in MiB against a bound of its own, as the ratio of the two (goal at most 1).
void reportMemoryBound(const QString& what, double ours, double bound);
} // namespace BenchSupport
