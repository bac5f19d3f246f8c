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

// The console table as usual, keeping each benchmark's time per iteration so that the ratios of
// the registered pairs can be printed once every benchmark has run.
//
// A run of either side of a registered pair that failed throws PairSideFailure out of the
// benchmark library, so the program ends with that failure rather than with a ratio: a run that
// reported an error, or one whose "rows" or "hits" counter is not above 0 (a statement that could
// not run, a search that found nothing to compare with).
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(bool color);

    void ReportRuns(const std::vector<Run>& runs) override;
    void printRatios() const;

    // Why a run of a benchmark that is one side of a registered pair cannot be compared; none
    // when it can (and for benchmarks that are no side of a pair).
    static std::optional<std::string> failureOf(const Run& run);

private:
    struct Times {
        double median = 0;
        std::optional<double> fastest;
    };
    std::optional<Times> timesOf(const std::string& pair) const;

    // Every repetition's time per iteration, by pair name.
    std::map<std::string, std::vector<double>> timesPerIteration_;
    // The medians the library reported when it kept the repetitions to itself.
    std::map<std::string, double> reportedMedians_;
};

} // namespace quillory::bench
