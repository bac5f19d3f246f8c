#include "ratio_reporter.h"

#include "benchmark_ratio.h"

#include <algorithm>
#include <cstdio>

namespace quillory::bench {

RatioReporter::RatioReporter(bool color)
    : benchmark::ConsoleReporter(color ? OO_ColorTabular : OO_Tabular)
{
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred) {
            continue;
        }
        // With --benchmark_repetitions the fastest repetition counts: on a busy machine the others
        // mostly measure the other load. Arguments ("/1000") are not part of the pair's name.
        const std::string name = run.benchmark_name();
        const auto [entry, added] =
            timePerIteration_.try_emplace(name.substr(0, name.find('/')), run.GetAdjustedRealTime());
        if (!added) {
            entry->second = std::min(entry->second, run.GetAdjustedRealTime());
        }
    }
}

void RatioReporter::printRatios() const
{
    bool header = false;
    for (const BenchmarkRatio* ratio : BenchmarkRatio::all()) {
        const auto measured = timePerIteration_.find(ratio->measured);
        const auto floor = timePerIteration_.find(ratio->floor);
        if (measured == timePerIteration_.end() || floor == timePerIteration_.end() || floor->second <= 0) {
            continue;
        }
        if (!header) {
            std::printf("\nratios to the bare-SQL floor (fastest repetition of each):\n");
            header = true;
        }
        const double value = measured->second / floor->second;
        std::printf("%-40s %6.2fx  (target %.1fx: %s)\n", ratio->label.c_str(), value, ratio->target,
                    value <= ratio->target ? "within" : "above");
    }
    std::fflush(stdout);
}

} // namespace quillory::bench
