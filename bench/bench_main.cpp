// The entry point every benchmark shares: the database worker and the coroutines report back
// through the event loop, so each run needs an application object. After the table it prints the
// ratios of the pairs the benchmark registered.
#include "ratio_reporter.h"

#ifdef QUILLORY_BENCH_WIDGETS
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include <benchmark/benchmark.h>

#include <cstring>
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    quillory::bench::RatioReporter reporter(color);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
