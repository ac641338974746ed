/*
 * Shared benchmark helpers. They fill in environment defaults, scale work down in quick mode, run
 * and time external programs, take medians, and print ratios of our time or memory to a baseline
 * against a goal. Running isql-fb or gbak also triggers a one-off measurement of that process's
 * fixed cost. These lines are queued and printed by exitCode, which also turns any report that
 * could not be measured into a non-zero exit code. The measurement runs go through the same
 * runners, and measuringFixedCost stops them from measuring themselves again.
 */
#include "tests/support/BenchSupport.h"

#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace BenchSupport {

// Sets only variables that are still empty, so values from the caller's environment win. Nothing
// is set unless VORN_BUILD_DIR was defined at build time.
void prepareEnvironment() {
#ifdef VORN_BUILD_DIR
    if (qEnvironmentVariableIsEmpty("FIREBIRD"))
        qputenv("FIREBIRD", VORN_BUILD_DIR "/fbroot");
    if (qEnvironmentVariableIsEmpty("VORN_TEMPLATE_DB"))
        qputenv("VORN_TEMPLATE_DB", VORN_BUILD_DIR "/template/VORN.FDB");
    // The server of the benchmarks that need one comes from scripts/fbserver.
    if (qEnvironmentVariableIsEmpty("VORN_SOURCE_DIR"))
        qputenv("VORN_SOURCE_DIR", VORN_SOURCE_DIR);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

namespace {
// Set by measured() when a side failed; exitCode then returns 1 even if the check passed.
bool unmeasured = false;

// The fixed cost of each kind of isql-fb process a benchmark starts (start, attach, one statement, leave),
// measured apart once the first such process ended (the database may be gone at the benchmark's end) and
// printed after its figures, so that a reader sees how much of a baseline that starts processes is not the
// work compared.
QList<QStringList> isqlStarted;
QStringList isqlFixedCosts;
// True while a fixed-cost run is going on, because those runs pass through runSeconds and
// runMeasured, which would otherwise measure again.
bool measuringFixedCost = false;
void measureIsqlFixedCost(const QString& program, const QStringList& arguments);

// The same for gbak's backups: the fixed cost of such a process is its backup of the metadata alone,
// measured once the first such backup ends (the database may be gone at the benchmark's end), printed at
// the end.
QList<QStringList> gbakBackups;
QStringList gbakFixedCosts;

// Acts only for a gbak backup (-b) with an argument list not seen before. The list is recorded
// before running, so a repeat is skipped. The last argument is taken as the backup file and moved
// into a temporary folder. -m then limits the backup to metadata.
void measureGbakFixedCost(const QString& program, QStringList arguments) {
    if (measuringFixedCost || QFileInfo(program).fileName() != QLatin1String("gbak") ||
        !arguments.contains(QStringLiteral("-b"), Qt::CaseInsensitive) || gbakBackups.contains(arguments))
        return;
    gbakBackups.append(arguments);
    QTemporaryDir folder;
    arguments.last() = folder.filePath(QStringLiteral("metadados.fbk"));
    arguments.prepend(QStringLiteral("-m"));
    measuringFixedCost = true;
    std::vector<double> seconds;
    for (int i = 0; i < turns(5); ++i)
        seconds.push_back(runSeconds(program, arguments));
    measuringFixedCost = false;
    gbakFixedCosts << QStringLiteral("  fixed cost of one gbak process as this benchmark starts it (start, "
                                     "attach, back up the metadata alone, leave): ") +
                          QString::number(median(seconds), 'f', 3) + QStringLiteral(" s, ") + load();
}

// The arguments without a script or output file of their own: the statement comes on standard input.
QStringList withoutFiles(QStringList arguments) {
    // Removes each matching option together with the value after it, and advances only when
    // nothing was removed. Example: [-q, -i, a.sql, db] becomes [-q, db]. An option in last place
    // has no value and stays.
    for (qsizetype i = 0; i + 1 < arguments.size();) {
        const QString option = arguments.at(i).toLower();
        if (option == QLatin1String("-i") || option == QLatin1String("-input") ||
            option == QLatin1String("-o") || option == QLatin1String("-output"))
            arguments.remove(i, 2);
        else
            ++i;
    }
    return arguments;
}

void reportFixedCosts() {
    // std::exchange empties both lists, so a second call prints nothing. The gbak lines come
    // before the isql-fb lines.
    for (const QString& line : std::exchange(gbakFixedCosts, {}) + std::exchange(isqlFixedCosts, {}))
        QTextStream(stdout) << line << "\n";
}
} // namespace

bool quick() {
    return qEnvironmentVariable("VORN_BENCH_RAPIDO") == QLatin1String("1");
}

// Quick mode divides by 1000 but never goes below the minimum: rows(50000, 10) gives 50 and
// rows(5000, 10) gives 10.
int rows(int full, int minimum) {
    return quick() ? std::max(full / 1000, minimum) : full;
}

int turns(int full) {
    return quick() ? 1 : full;
}

// Prints the queued fixed costs first. The exit code is 0 only when the check passed and every
// report was measured.
int exitCode(bool checked) {
    reportFixedCosts();
    if (!checked)
        QTextStream(stderr) << "the benchmark's own check failed\n";
    return checked && !unmeasured ? 0 : 1;
}

// ru_maxrss is in kilobytes on Linux, so /1024 gives MiB. RUSAGE_SELF covers this process only,
// not its children.
double peakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The input is written and the channel closed, so the child sees end of input. A start failure or
// a non-zero exit returns -1, which measured() treats as a failed side. The fixed-cost
// measurements run after the clock is read, so they are not counted.
double runSeconds(const QString& program, const QStringList& arguments, const QByteArray& input) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return -1;
    const double seconds = timer.nsecsElapsed() / 1e9;
    measureGbakFixedCost(program, arguments);
    measureIsqlFixedCost(program, arguments);
    return seconds;
}

QString verdict(double ratio, double goal) {
    if (quick())
        return QStringLiteral("not judged (quick mode)");
    return ratio <= goal ? QStringLiteral("met") : QStringLiteral("not met");
}

namespace {

// A side that failed gives a negative figure. A figure of 0 (a clock too coarse for the work) is a
// figure: its ratio is shown as it comes.
bool measured(const QString& what, double ours, double baseline) {
    if (ours >= 0 && baseline >= 0)
        return true;
    QTextStream(stdout) << what << ": could not be measured (ours " << ours << ", baseline " << baseline
                        << ")\n";
    unmeasured = true;
    return false;
}

// A positive baseline gives a plain ratio, e.g. 1.5/0.5 = 3. With a zero baseline, a zero ours
// gives 1 and a positive ours gives infinity.
double ratioOf(double ours, double baseline) {
    if (baseline > 0)
        return ours / baseline;
    return ours > 0 ? std::numeric_limits<double>::infinity() : 1;
}
} // namespace

void report(const QString& what, double ours, double baseline, double goal) {
    if (!measured(what, ours, baseline))
        return;
    const double ratio = ratioOf(ours, baseline);
    QTextStream out(stdout);
    out << what << ": ours " << QString::number(ours, 'f', 3) << " s, baseline "
        << QString::number(baseline, 'f', 3) << " s, ratio " << QString::number(ratio, 'f', 2);
    // A goal of 0 or less prints no verdict.
    if (goal > 0)
        out << " (goal at most " << goal << ") " << verdict(ratio, goal);
    else
        out << " (no goal)";
    out << ", peak memory " << QString::number(peakMemoryMiB(), 'f', 1) << " MiB\n";
}

// For an even count this takes the upper middle: {1,2,3,4} gives 3. An empty list gives 0.
double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The order reverses on each turn: with two sides, turn 0 runs side 0 then side 1, and turn 1 runs
// side 1 then side 0. This spreads drift over both sides. The medians come back in the order of
// sides.
std::vector<double> inTurns(const std::vector<std::function<double()>>& sides, int full) {
    std::vector<std::vector<double>> seconds(sides.size());
    for (int i = 0; i < turns(full); ++i)
        for (std::size_t step = 0; step < sides.size(); ++step) {
            const std::size_t side = i % 2 == 0 ? step : sides.size() - 1 - step;
            seconds[side].push_back(sides[side]());
        }
    std::vector<double> medians;
    for (const std::vector<double>& each : seconds)
        medians.push_back(median(each));
    return medians;
}

void reportAlternating(const QString& what, const std::function<double()>& ours,
                       const std::function<double()>& baseline, double goal, int full) {
    const std::vector<double> medians = inTurns({ours, baseline}, full);
    report(what + QStringLiteral(" (median of %1 runs each, in turns)").arg(turns(full)), medians[0],
           medians[1], goal);
}

// texts must outlive argv, whose pointers point into it. The timer starts before fork, so writing
// the input is included. Any failure, including exec failing with 127, returns a value-initialized
// Run.
Run runMeasured(const QString& program, const QStringList& arguments, const QByteArray& input) {
    // fork and wait4 rather than QProcess: wait4 gives this child's own peak memory.
    std::vector<QByteArray> texts{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid < 0)
        return {};
    if (pid == 0) {
        // In the child, stdin becomes the pipe's read end and stdout goes to /dev/null; stderr is
        // left as it was.
        dup2(channel[0], STDIN_FILENO);
        close(channel[0]);
        close(channel[1]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(channel[0]);
    // A child that ends early must not kill this process with SIGPIPE.
    const auto previous = signal(SIGPIPE, SIG_IGN);
    for (qsizetype written = 0; written < input.size();) {
        const ssize_t n = write(channel[1], input.constData() + written, size_t(input.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    // Closing the write end gives the child end of input; the previous SIGPIPE handler is restored
    // afterwards.
    close(channel[1]);
    signal(SIGPIPE, previous);
    int status = 0;
    rusage usage{};
    // wait4 returns this child's own resource usage, whose ru_maxrss is reported as MiB below.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    const Run run{timer.nsecsElapsed() / 1e9, usage.ru_maxrss / 1024.0};
    measureIsqlFixedCost(program, arguments);
    return run;
}

namespace {
// Acts only for isql-fb with an argument list not seen before. Script and output file options are
// dropped, so the one probe statement is read from standard input.
void measureIsqlFixedCost(const QString& program, const QStringList& arguments) {
    if (measuringFixedCost || QFileInfo(program).fileName() != QLatin1String("isql-fb") ||
        isqlStarted.contains(arguments))
        return;
    isqlStarted.append(arguments);
    measuringFixedCost = true;
    std::vector<double> seconds;
    for (int i = 0; i < turns(5); ++i)
        seconds.push_back(
            runMeasured(QStringLiteral("isql-fb"), withoutFiles(arguments), "select 1 from rdb$database;\n")
                .seconds);
    measuringFixedCost = false;
    isqlFixedCosts << QStringLiteral(
                          "  fixed cost of one isql-fb process as this benchmark starts it (start, "
                          "attach, select 1 from rdb$database, leave): ") +
                          QString::number(median(seconds), 'f', 3) + QStringLiteral(" s, ") + load();
}
} // namespace

void reportMemory(const QString& what, double ours, double baseline, double goal) {
    if (!measured(what, ours, baseline))
        return;
    const double ratio = ratioOf(ours, baseline);
    QTextStream(stdout) << what << ": ours " << QString::number(ours, 'f', 1) << " MiB, baseline "
                        << QString::number(baseline, 'f', 1) << " MiB, ratio "
                        << QString::number(ratio, 'f', 2) << " (goal at most " << goal << ") "
                        << verdict(ratio, goal) << "\n";
}

// The first three fields of /proc/loadavg are the 1, 5 and 15 minute load averages.
QString load() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("load unknown");
    const QList<QByteArray> parts = file.readAll().split(' ');
    return QStringLiteral("load ") + QString::fromLatin1(parts.mid(0, 3).join(' '));
}

// The ratio is ours divided by the bound, judged against a goal of 1.
void reportMemoryBound(const QString& what, double ours, double bound) {
    if (!measured(what, ours, bound))
        return;
    QTextStream(stdout) << what << ": ours " << QString::number(ours, 'f', 1) << " MiB, bound "
                        << QString::number(bound, 'f', 1) << " MiB, ratio "
                        << QString::number(ours / bound, 'f', 2) << " (goal at most 1) "
                        << verdict(ours / bound, 1.0) << "\n";
}

// Runs isql-fb in quiet mode as the embedded user, with the database path last and the script on
// standard input.
Run runIsql(const TestDatabase& base, const QByteArray& script) {
    return runMeasured(QStringLiteral("isql-fb"),
                       {QStringLiteral("-q"), QStringLiteral("-user"), base.embedded().user, base.path()},
                       script);
}

} // namespace BenchSupport
