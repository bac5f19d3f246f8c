#pragma once

#include <string>
#include <vector>

namespace quillory::bench {

// A pair of one run, the program's path next to the bare SQL (or bare widget) it comes down to,
// timed together in one benchmark by `PairedTiming`; the shared entry point prints the side's
// ratio to its floor after every table. Registered at static initialisation by the benchmark file
// that defines the benchmark: `const BenchmarkRatio r{label, "BM_X", "typed", 1.5};`.
struct BenchmarkRatio {
    BenchmarkRatio(std::string label, std::string benchmark, std::string side, double target);

    std::string label;
    // The benchmark's name with its captured variant ("BM_X/large"), without the library's
    // segments for arguments and options.
    std::string benchmark;
    // The side measured against the benchmark's floor: its "ratio_<side>" counter.
    std::string side;
    double target;

    std::string counter() const { return "ratio_" + side; }

    static const std::vector<const BenchmarkRatio*>& all();
};

} // namespace quillory::bench
