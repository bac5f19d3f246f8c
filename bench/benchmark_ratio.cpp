#include "benchmark_ratio.h"

namespace quillory::bench {
namespace {

std::vector<const BenchmarkRatio*>& registry()
{
    static std::vector<const BenchmarkRatio*> ratios;
    return ratios;
}

} // namespace

BenchmarkRatio::BenchmarkRatio(std::string label, std::string measured, std::string floor, double target)
    : label(std::move(label))
    , measured(std::move(measured))
    , floor(std::move(floor))
    , target(target)
{
    registry().push_back(this);
}

const std::vector<const BenchmarkRatio*>& BenchmarkRatio::all()
{
    return registry();
}

} // namespace quillory::bench
