#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillory::bench {

// The console table as usual, keeping each benchmark's time per iteration so that the ratios of
// the registered pairs can be printed once every benchmark has run.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(bool color);

    void ReportRuns(const std::vector<Run>& runs) override;
    void printRatios() const;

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
