#include "tests/support/BenchSupport.h"

#include "tests/support/TestDatabase.h"

#include <QProcess>
#include <QTextStream>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
    close(channel[1]);
    signal(SIGPIPE, previous);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return {timer.nsecsElapsed() / 1e9, usage.ru_maxrss / 1024.0};
}

void reportMemory(const QString& what, double ours, double baseline, double goal) {
    const double ratio = baseline > 0 ? ours / baseline : 0;
    QTextStream(stdout) << what << ": ours " << QString::number(ours, 'f', 1) << " MiB, baseline "
                        << QString::number(baseline, 'f', 1) << " MiB, ratio "
                        << QString::number(ratio, 'f', 2) << " (goal at most " << goal << ") "
                        << (ratio <= goal ? "met" : "NOT MET") << "\n";
}

Run runIsql(const TestDatabase& base, const QByteArray& script) {
    return runMeasured(QStringLiteral("isql-fb"),
                       {QStringLiteral("-q"), QStringLiteral("-user"), base.embedded().user, base.path()},
                       script);
}

} // namespace BenchSupport
