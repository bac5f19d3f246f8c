/*
 * Runs the sides of a pair in turn within each iteration and turns their times into counters.
 * iterate() appends one sample per side to that side's own list, so equal positions in the lists
 * belong to one iteration; report(), called after the loop, divides them pairwise on that basis.
 */
#include "paired_timing.h"

#include <algorithm>
#include <atomic>

namespace quillory::bench {
namespace {

// Repetitions of a benchmark with few iterations each start from a different side.
std::size_t nextFirstSide()
{
    static std::atomic<std::size_t> loops{0};
    return loops++;
}

} // namespace

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

PairedTiming::PairedTiming(benchmark::State& state, std::vector<PairSide> sides)
    : state_(state)
    , sides_(std::move(sides))
    , seconds_(sides_.size())
    , firstSide_(nextFirstSide())
{
}

void PairedTiming::iterate()
{
    double total = 0;
    for (std::size_t turn = 0; turn < sides_.size(); ++turn) {
        // Samples are filed under the side's fixed index, whatever the turn: with two sides and
        // firstSide_ at 3, side 1 runs first, then side 0.
        const std::size_t index = (firstSide_ + turn) % sides_.size();
        PairSide& side = sides_[index];
        if (side.prepare) {
            side.prepare();
        }
        const double seconds = side.run();
        seconds_[index].push_back(seconds);
        total += seconds;
    }
    ++firstSide_;
    state_.SetIterationTime(total);
}

void PairedTiming::report()
{
    // No iteration ran, and median() needs at least one value.
    if (seconds_.front().empty()) {
        return;
    }
    for (std::size_t index = 0; index < sides_.size(); ++index) {
        state_.counters[sides_[index].name + "_s"] = median(seconds_[index]);
        if (index == 0) {
            continue;
        }
        std::vector<double> ratios;
        ratios.reserve(seconds_[index].size());
        for (std::size_t iteration = 0; iteration < seconds_[index].size(); ++iteration) {
            // An iteration whose floor took 0 seconds gives no ratio; if none gives one, the ratio
            // counter stays unset.
            if (seconds_.front()[iteration] > 0) {
                ratios.push_back(seconds_[index][iteration] / seconds_.front()[iteration]);
            }
        }
        if (!ratios.empty()) {
            state_.counters["ratio_" + sides_[index].name] = median(std::move(ratios));
        }
    }
}

} // namespace quillory::bench
