/*
 * Keeps the address of each ratio built from its four values, in construction order.
 */
#include "benchmark_ratio.h"

namespace quillory::bench {
namespace {

std::vector<const BenchmarkRatio*>& registry()
{
    // Built on first call, so other files' static constants can register in whatever order they
    // initialise.
    static std::vector<const BenchmarkRatio*> ratios;
    return ratios;
}

} // namespace

BenchmarkRatio::BenchmarkRatio(std::string label, std::string benchmark, std::string side, double target)
    : label(std::move(label))
    , benchmark(std::move(benchmark))
    , side(std::move(side))
    , target(target)
{
    // Stores only the address, so the object must outlive the list's readers.
    registry().push_back(this);
}

const std::vector<const BenchmarkRatio*>& BenchmarkRatio::all()
{
    return registry();
}

} // namespace quillory::bench
