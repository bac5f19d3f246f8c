#pragma once

#include <string>
#include <vector>

namespace quillory::bench {

// A pair of benchmarks of one run, the program's path next to the bare SQL it comes down to,
// whose time ratio the shared entry point prints after every table. Registered at static
// initialisation by the benchmark file that defines both: `const BenchmarkRatio r{...};`.
struct BenchmarkRatio {
    BenchmarkRatio(std::string label, std::string measured, std::string floor, double target);

    std::string label;
    std::string measured;
    std::string floor;
    double target;

    static const std::vector<const BenchmarkRatio*>& all();
};

} // namespace quillory::bench
