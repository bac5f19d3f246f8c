#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillory::bench {

// A side of a registered pair failed (the benchmark reported an error, or it answered no rows):
// a ratio to it would be meaningless, so the program stops with the failure instead.
class PairSideFailure final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The console table as usual, keeping the ratio counters of every repetition of a registered
// pair's benchmark so that the pairs' ratios can be printed once every benchmark has run: the
// median of the repetitions' ratios, and their range.
//
// A run of a registered pair's benchmark that failed throws PairSideFailure out of the benchmark
// library, so the program ends with that failure rather than with a ratio: a run that reported an
// error, one that set no ratio for the pair, or one whose "rows" or "hits" counter (or a side's
// "<side>_rows", "<side>_hits") is not above 0 (a statement that could not run, a search that found
// nothing to compare with).
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(bool color);

    void ReportRuns(const std::vector<Run>& runs) override;
    void printRatios() const;

    // Why a run of a registered pair's benchmark cannot be compared; none when it can (and for
    // benchmarks of no pair).
    static std::optional<std::string> failureOf(const Run& run);

private:
    // Every repetition's ratio, by pair label.
    std::map<std::string, std::vector<double>> repetitionRatios_;
    // The medians the library reported when it kept the repetitions to itself.
    std::map<std::string, double> reportedMedians_;
};

} // namespace quillory::bench
