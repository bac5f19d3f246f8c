// The entry point every benchmark shares: the database worker and the coroutines report back
// through the event loop, so each run needs an application object. After the table it prints the
// ratios of the pairs the benchmark registered; when a side of a pair failed, or a benchmark threw,
// it prints the failure instead and ends with status 1. Whatever it kept for the run goes before
// the application object, so the program always ends by itself.
#include "application_end.h"
#include "ratio_reporter.h"

#ifdef QUILLORY_BENCH_WIDGETS
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

#include <unistd.h>

namespace {

// Google Benchmark's own console reporter reads --benchmark_color; one passed in does not, so the
// flag is read here with the library's spellings.
bool wantsColor(int argc, char** argv)
{
    constexpr std::string_view flag = "--benchmark_color=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument.starts_with(flag)) {
            const std::string_view value = argument.substr(flag.size());
            if (value == "auto") {
                return isatty(STDOUT_FILENO);
            }
            return value == "true" || value == "yes" || value == "1";
        }
    }
    return isatty(STDOUT_FILENO);
}

} // namespace

int main(int argc, char** argv)
{
    const bool color = wantsColor(argc, argv);
#ifdef QUILLORY_BENCH_WIDGETS
    // Benchmarks of views paint offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
#else
    QCoreApplication application(argc, argv);
#endif
    // Some benchmarks keep a generated library of several hundred megabytes until the program ends,
    // past the point where anything would still remove it. Every temporary folder of this run goes
    // under one of its own, which goes with the run.
    QTemporaryDir runFolder(QDir::tempPath() + QStringLiteral("/quillory_bench_XXXXXX"));
    if (!runFolder.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder: %s\n", qPrintable(runFolder.errorString()));
        return 1;
    }
    qputenv("TMPDIR", QFile::encodeName(runFolder.path()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    quillory::bench::RatioReporter reporter(color);
    int status = 0;
    try {
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.printRatios();
    } catch (const std::exception& failure) {
        // A side of a pair that failed, or a benchmark that threw: no ratio, and a failing end.
        std::fflush(stdout);
        std::fprintf(stderr, "\nstopped: %s\n", failure.what());
        status = 1;
    }
    benchmark::Shutdown();
    quillory::bench::runApplicationEnd();
    return status;
}
