#pragma once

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

    static void returnToSystem();
    // The same on a thread of the global pool, for the thread that freed the memory.
    static void returnToSystemInBackground();
};

} // namespace quillory
