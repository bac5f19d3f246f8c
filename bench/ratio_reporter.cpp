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

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

double fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

bool isSideOfPair(const std::string& pair)
{
    const std::vector<const BenchmarkRatio*>& ratios = BenchmarkRatio::all();
    return std::any_of(ratios.begin(), ratios.end(), [&pair](const BenchmarkRatio* ratio) {
        return ratio->measured == pair || ratio->floor == pair;
    });
}

} // namespace

std::optional<std::string> RatioReporter::failureOf(const Run& run)
{
    const std::string pair = pairName(run.run_type == Run::RT_Aggregate ? run.run_name.str() : run.benchmark_name());
    if (!isSideOfPair(pair)) {
        return std::nullopt;
    }
    if (run.error_occurred) {
        return pair + " failed: " + run.error_message;
    }
    // The spread of the repetitions (stddev, cv) counts nothing.
    if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean" && run.aggregate_name != "median") {
        return std::nullopt;
    }
    // The counters that say how much a side read; a side that read nothing measured nothing.
    for (const char* counter : {"rows", "hits"}) {
        if (const auto found = run.counters.find(counter); found != run.counters.end() && found->second.value <= 0) {
            return pair + " answered no rows (" + counter + " " +
                   std::to_string(static_cast<long long>(found->second.value)) + ")";
        }
    }
    return std::nullopt;
}

RatioReporter::RatioReporter(bool color)
    : benchmark::ConsoleReporter(color ? OO_ColorTabular : OO_Tabular)
{
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (const std::optional<std::string> failure = failureOf(run)) {
            std::fflush(stdout);
            throw PairSideFailure(*failure);
        }
        if (run.error_occurred) {
            continue;
        }
        // With --benchmark_report_aggregates_only the repetitions come only as their aggregates.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
            reportedMedians_[pairName(run.run_name.str())] = run.GetAdjustedRealTime();
        } else if (run.run_type == Run::RT_Iteration) {
            timesPerIteration_[pairName(run.benchmark_name())].push_back(run.GetAdjustedRealTime());
        }
    }
}

std::optional<RatioReporter::Times> RatioReporter::timesOf(const std::string& pair) const
{
    if (const auto times = timesPerIteration_.find(pair); times != timesPerIteration_.end()) {
        return Times{median(times->second), fastest(times->second)};
    }
    if (const auto reported = reportedMedians_.find(pair); reported != reportedMedians_.end()) {
        return Times{reported->second, std::nullopt};
    }
    return std::nullopt;
}

void RatioReporter::printRatios() const
{
    bool header = false;
    for (const BenchmarkRatio* ratio : BenchmarkRatio::all()) {
        const std::optional<Times> measured = timesOf(ratio->measured);
        const std::optional<Times> floor = timesOf(ratio->floor);
        if (!measured || !floor || floor->median <= 0) {
            continue;
        }
        if (!header) {
            std::printf(
                "\nratios to each pair's floor (medians of the repetitions; fastest repetitions in brackets):\n");
            header = true;
        }
        const double value = measured->median / floor->median;
        char fastestRatio[32] = "";
        if (measured->fastest && floor->fastest && *floor->fastest > 0) {
            std::snprintf(fastestRatio, sizeof fastestRatio, "(%.2fx)", *measured->fastest / *floor->fastest);
        }
        std::printf("%-48s %6.2fx  %-8s (target %.1fx: %s)\n", ratio->label.c_str(), value, fastestRatio, ratio->target,
                    value <= ratio->target ? "within" : "above");
    }
    std::fflush(stdout);
}

} // namespace quillory::bench
