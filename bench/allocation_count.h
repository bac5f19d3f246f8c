#pragma once

#include <cstddef>

namespace quillory::bench {

// Counts what the calling thread allocates while an instance lives: every block from malloc and
// what is built on it (operator new, Qt's strings and containers, SQLite), by the usable size the
// allocator hands out. A benchmark that uses it replaces malloc and free for its whole program;
// the replacement only counts, the allocator stays glibc's.
class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    // Every byte allocated since the count began, freed or not.
    std::size_t allocatedBytes() const;
    // Allocated minus freed since the count began: what the counted work left behind.
    std::ptrdiff_t retainedBytes() const;
};

} // namespace quillory::bench
