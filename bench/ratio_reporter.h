#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace quillory::bench {

// The console table as usual, keeping each benchmark's time per iteration so that the ratios of
// the registered pairs can be printed once every benchmark has run.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(bool color);

    void ReportRuns(const std::vector<Run>& runs) override;
    void printRatios() const;

private:
    std::map<std::string, double> timePerIteration_;
};

} // namespace quillory::bench
