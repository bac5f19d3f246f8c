/*
 * Replaces the C allocation functions and, while counting is on, tallies the usable bytes passing
 * through them. The flag and both tallies belong to the thread, not to an AllocationCount, so
 * counts on one thread must not overlap: a second constructor zeroes the first's tallies, and
 * either destructor stops the counting.
 */
#include "allocation_count.h"

#include <cstdlib>

#include <malloc.h>

// glibc's own entry points, which the replacements below forward to.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* block, std::size_t size) noexcept;
void __libc_free(void* block) noexcept;
}

namespace {

// Initial-exec thread locals of the program itself: reading them never allocates.
__attribute__((tls_model("initial-exec"))) thread_local bool counting = false;
__attribute__((tls_model("initial-exec"))) thread_local std::size_t allocated = 0;
__attribute__((tls_model("initial-exec"))) thread_local std::size_t freed = 0;

void noteAllocated(void* block)
{
    if (counting && block != nullptr) {
        allocated += malloc_usable_size(block);
    }
}

void noteFreed(void* block)
{
    if (counting && block != nullptr) {
        freed += malloc_usable_size(block);
    }
}

} // namespace

extern "C" {

void* malloc(std::size_t size) noexcept
{
    void* block = __libc_malloc(size);
    noteAllocated(block);
    return block;
}

void* calloc(std::size_t count, std::size_t size) noexcept
{
    void* block = __libc_calloc(count, size);
    noteAllocated(block);
    return block;
}

void* realloc(void* block, std::size_t size) noexcept
{
    // Read before the call, which may release the old block. Growing 24 usable bytes to 40 adds 24
    // to freed and 40 to allocated, even in place.
    noteFreed(block);
    void* moved = __libc_realloc(block, size);
    noteAllocated(moved);
    return moved;
}

void free(void* block) noexcept
{
    noteFreed(block);
    __libc_free(block);
}

} // extern "C"

namespace quillory::bench {

AllocationCount::AllocationCount()
{
    allocated = 0;
    freed = 0;
    counting = true;
}

AllocationCount::~AllocationCount()
{
    counting = false;
}

std::size_t AllocationCount::allocatedBytes() const
{
    return allocated;
}

std::ptrdiff_t AllocationCount::retainedBytes() const
{
    // Signed, because blocks older than the count can be freed during it: 0 allocated and 64 freed
    // gives -64.
    return static_cast<std::ptrdiff_t>(allocated) - static_cast<std::ptrdiff_t>(freed);
}

} // namespace quillory::bench
