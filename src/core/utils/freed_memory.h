#pragma once

#include <QString>

#include <cstddef>
#include <memory>

namespace quillory {

// Memory freed by the program stays with the allocator, which keeps it for later allocations of
// the same thread's arena; after a list of tens of thousands of items went (a search that found
// most of the library, the work of organising it on a pool thread), that can be a hundred
// megabytes resident for nothing. Hands the free pages back to the system. It walks every arena,
// so it belongs on a background thread, after the release. Does nothing where the C library
// cannot do it.
class FreedMemory {
public:
    FreedMemory() = delete;

    // From this size on a block is mapped on its own and unmapped when freed; an arena hands its
    // free top back to the system once it is larger than kKeptFreeTop.
    static constexpr std::size_t kMappedBlockSize = std::size_t(1) << 20;
    static constexpr std::size_t kKeptFreeTop = std::size_t(1) << 20;

    // Sets the allocator's fixed limits above for the whole process; called once at start-up.
    //
    // Left to itself, glibc raises both limits after a large mapped block is freed: blocks up to
    // that size then come from the freeing thread's arena, and every arena keeps up to twice it
    // free at its top, which the trim below does not hand back for the arenas of other threads
    // than the main one. A search that found most of the library frees blocks of ten megabytes or
    // more, organised on whichever pool thread was free: each pool thread that once organised one
    // kept some twenty megabytes, and resident memory grew with every repeated search until every
    // thread of the pool had done so.
    static void boundRetention();

    static void returnToSystem();

    // What follows the release on the pool thread.
    enum class AfterRelease {
        // Hand the freed pages back (returnToSystem()): for tens of thousands of small items,
        // whose memory the allocator would otherwise keep.
        returnPages,
        // Nothing: for a few long blocks, each mapped on its own, which go back to the system as
        // they are freed, so walking every arena would be work for nothing.
        keepPages,
    };
    // Lets `held` go on a thread of the background pool: freeing tens of thousands of items, or
    // unmapping a long text's block (some 5 ms for the 40 MB of 20 million characters), would keep
    // the thread that lets them go from its next frame. What `held` owns must be safe to destroy on
    // another thread (values, implicitly shared texts, shared pointers).
    static void releaseInBackground(std::shared_ptr<const void> held, AfterRelease after = AfterRelease::returnPages);
    // Whether `text` is long enough to be mapped on its own.
    static bool isMappedOnItsOwn(const QString& text);
};

} // namespace quillory
