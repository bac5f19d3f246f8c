/*
 * Collects the ratio counters of registered pairs while the console table is printed, then prints
 * each pair's ratio against its target. ReportRuns() first has failureOf() check a run, which ends
 * the program's reporting by exception if the run cannot be compared, and then files its ratios by
 * label. printRatios() reads what was filed, so it belongs after the last benchmark.
 */
#include "ratio_reporter.h"

#include "benchmark_ratio.h"
#include "paired_timing.h"

#include <algorithm>
#include <cstdio>

namespace quillory::bench {
namespace {

// The benchmark's name with its captured variant ("BM_X/knownVersion"), without the segments the
// library adds for arguments and options ("/1000", "/iterations:3", "/real_time", "/process_time").
std::string pairName(const std::string& runName)
{
    // "BM_X/knownVersion/1000/real_time" becomes "BM_X/knownVersion". On the last segment `end` is
    // the string's size, so `start` moves one past it and the loop ends.
    std::string name;
    std::size_t start = 0;
    while (start <= runName.size()) {
        const std::size_t end = std::min(runName.find('/', start), runName.size());
        const std::string segment = runName.substr(start, end - start);
        const bool added = segment.find(':') != std::string::npos || segment == "real_time" ||
                           segment == "manual_time" || segment == "process_time" ||
                           (!segment.empty() && segment.find_first_not_of("0123456789") == std::string::npos);
        // The first segment is kept whatever it looks like. A later one made only of digits, or
        // holding a colon, is dropped, so a captured variant needs a name of another form to stay
        // in the pair's name.
        if (name.empty() || !added) {
            name += (name.empty() ? "" : "/") + segment;
        }
        start = end + 1;
    }
    return name;
}

// For an aggregate, benchmark_name() would append the aggregate's name ("_median"), and no
// registered pair would match it.
std::string runPairName(const benchmark::BenchmarkReporter::Run& run)
{
    return pairName(run.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate ? run.run_name.str()
                                                                                    : run.benchmark_name());
}

std::vector<const BenchmarkRatio*> ratiosOf(const std::string& benchmark)
{
    std::vector<const BenchmarkRatio*> found;
    for (const BenchmarkRatio* ratio : BenchmarkRatio::all()) {
        if (ratio->benchmark == benchmark) {
            found.push_back(ratio);
        }
    }
    return found;
}

bool countsWhatWasRead(const std::string& counter)
{
    // Matches "rows" and "bare_rows", but neither "rowsLeftToMeasure" nor a bare "_rows", which
    // names no side.
    for (const std::string read : {"rows", "hits"}) {
        if (counter == read || (counter.size() > read.size() + 1 && counter.ends_with("_" + read))) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<std::string> RatioReporter::failureOf(const Run& run)
{
    const std::string pair = runPairName(run);
    const std::vector<const BenchmarkRatio*> ratios = ratiosOf(pair);
    if (ratios.empty()) {
        return std::nullopt;
    }
    // Checked before the counters, so that the benchmark's own message is reported rather than a
    // missing ratio.
    if (run.error_occurred) {
        return pair + " failed: " + run.error_message;
    }
    // The spread of the repetitions (stddev, cv) counts nothing.
    if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean" && run.aggregate_name != "median") {
        return std::nullopt;
    }
    // The counters that say how much a side read; a side that read nothing measured nothing.
    for (const auto& [name, counter] : run.counters) {
        // Only counters that are present are judged: a benchmark that sets none of them passes
        // this check.
        if (countsWhatWasRead(name) && counter.value <= 0) {
            return pair + " answered no rows (" + name + " " + std::to_string(static_cast<long long>(counter.value)) +
                   ")";
        }
    }
    for (const BenchmarkRatio* ratio : ratios) {
        if (!run.counters.contains(ratio->counter())) {
            return pair + " timed no " + ratio->side + " beside its floor";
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
    // The table comes before the check, so a failing run's row is already printed when the
    // exception leaves.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (const std::optional<std::string> failure = failureOf(run)) {
            std::fflush(stdout);
            throw PairSideFailure(*failure);
        }
        // A failed run of a registered pair has thrown above; what is skipped here belongs to no
        // pair.
        if (run.error_occurred) {
            continue;
        }
        for (const BenchmarkRatio* ratio : ratiosOf(runPairName(run))) {
            // failureOf() has turned away repetitions, means and medians that lack this counter.
            const double value = run.counters.at(ratio->counter()).value;
            // With --benchmark_report_aggregates_only the repetitions come only as their aggregates.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                reportedMedians_[ratio->label] = value;
            } else if (run.run_type == Run::RT_Iteration) {
                repetitionRatios_[ratio->label].push_back(value);
            }
        }
    }
}

void RatioReporter::printRatios() const
{
    bool header = false;
    for (const BenchmarkRatio* ratio : BenchmarkRatio::all()) {
        double value = 0;
        char range[40] = "";
        // Single repetitions win over the library's median, since only they give a range; with the
        // median alone the brackets stay empty.
        if (const auto repetitions = repetitionRatios_.find(ratio->label); repetitions != repetitionRatios_.end()) {
            value = median(repetitions->second);
            const auto [low, high] = std::minmax_element(repetitions->second.begin(), repetitions->second.end());
            std::snprintf(range, sizeof range, "(%.2f-%.2fx)", *low, *high);
        } else if (const auto reported = reportedMedians_.find(ratio->label); reported != reportedMedians_.end()) {
            value = reported->second;
        } else {
            // Nothing was filed for this pair, for instance because its benchmark did not run.
            continue;
        }
        if (!header) {
            std::printf("\nratios to each pair's floor, both timed in one loop (median of the repetitions' ratios, "
                        "each the median of its iterations'; their range in brackets):\n");
            header = true;
        }
        // The unrounded value is compared: 1.504 against a target of 1.5 prints as 1.50x and still
        // counts as above.
        std::printf("%-48s %6.2fx  %-13s (target %.1fx: %s)\n", ratio->label.c_str(), value, range, ratio->target,
                    value <= ratio->target ? "within" : "above");
    }
    std::fflush(stdout);
}

} // namespace quillory::bench
