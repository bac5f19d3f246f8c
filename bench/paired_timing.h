#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace quillory::bench {

// The middle of `values` (the mean of the two middle ones when their number is even); not empty.
double median(std::vector<double> values);

// One side of a pair: what it runs each iteration, and how long that took.
//
// `run` is timed here on the wall clock, unless it answers its own time in seconds (a side whose
// figure is the time to a painted frame, or one that excludes its own reset). `prepare`, when
// given, runs untimed just before each `run` (putting back what the last run changed).
struct PairSide {
    template <typename Run>
    PairSide(std::string name, Run run, std::function<void()> prepare = {})
        : name(std::move(name))
        , prepare(std::move(prepare))
        , run(timed(std::move(run)))
    {
    }

    std::string name;
    std::function<void()> prepare;
    std::function<double()> run;

private:
    template <typename Run> static std::function<double()> timed(Run run)
    {
        if constexpr (std::is_convertible_v<std::invoke_result_t<Run&>, double>) {
            return [run = std::move(run)]() mutable { return static_cast<double>(run()); };
        } else {
            return [run = std::move(run)]() mutable {
                const auto start = std::chrono::steady_clock::now();
                run();
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            };
        }
    }
};

// The sides of a pair timed within one benchmark loop: each iteration runs every side once, the
// first side changing from one iteration to the next, and the ratio of a side to the floor (the
// first side) is the median of the iterations' own ratios.
//
// This host's speed changes every fraction of a second; two benchmarks timed in separate
// repetitions each meet a different mix of its slow and fast phases, and the ratio of their medians
// swung by more than most pairs' margins. Two sides run back to back meet the same phase.
//
// The benchmark's own time is that of every side together. At the end of the loop, report() sets a
// counter per side, "<name>_s" (its median seconds per run), and "ratio_<name>" for each side after
// the floor, which the shared entry point reads for the pairs `BenchmarkRatio` registers.
class PairedTiming {
public:
    PairedTiming(benchmark::State& state, std::vector<PairSide> sides);
    PairedTiming(const PairedTiming&) = delete;
    PairedTiming& operator=(const PairedTiming&) = delete;

    // Runs every side once. In a benchmark on manual time, sets the iteration's time as well.
    void iterate();
    void report();

private:
    benchmark::State& state_;
    std::vector<PairSide> sides_;
    std::vector<std::vector<double>> seconds_;
    std::size_t firstSide_;
};

} // namespace quillory::bench
