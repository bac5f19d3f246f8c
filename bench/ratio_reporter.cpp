#include "ratio_reporter.h"

#include "benchmark_ratio.h"

#include <algorithm>
#include <cstdio>

namespace quillory::bench {
namespace {

// The benchmark's name with its captured variant ("BM_X/knownVersion"), without the segments the
// library adds for arguments and options ("/1000", "/iterations:3", "/real_time", "/process_time").
std::string pairName(const std::string& runName)
{
    std::string name;
    std::size_t start = 0;
    while (start <= runName.size()) {
        const std::size_t end = std::min(runName.find('/', start), runName.size());
        const std::string segment = runName.substr(start, end - start);
        const bool added = segment.find(':') != std::string::npos || segment == "real_time" ||
                           segment == "manual_time" || segment == "process_time" ||
                           (!segment.empty() && segment.find_first_not_of("0123456789") == std::string::npos);
        if (name.empty() || !added) {
            name += (name.empty() ? "" : "/") + segment;
        }
        start = end + 1;
    }
    return name;
}

} // namespace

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
        // mostly measure the other load.
        const auto [entry, added] =
            timePerIteration_.try_emplace(pairName(run.benchmark_name()), run.GetAdjustedRealTime());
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
        std::printf("%-48s %6.2fx  (target %.1fx: %s)\n", ratio->label.c_str(), value, ratio->target,
                    value <= ratio->target ? "within" : "above");
    }
    std::fflush(stdout);
}

} // namespace quillory::bench
