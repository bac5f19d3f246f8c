/*
 * Limits how much freed memory glibc keeps and moves costly releases to the background pool; with
 * other C libraries the allocator calls are compiled out.
 */
#include "core/utils/freed_memory.h"

#include "core/utils/background_work_pool.h"

#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quillory {

void FreedMemory::boundRetention()
{
#if defined(__GLIBC__)
    // Setting either limit also stops glibc from raising them as blocks are freed.
    mallopt(M_MMAP_THRESHOLD, int(kMappedBlockSize));
    mallopt(M_TRIM_THRESHOLD, int(kKeptFreeTop));
#endif
}

void FreedMemory::returnToSystem()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

bool FreedMemory::isMappedOnItsOwn(const QString& text)
{
    // Counts capacity in bytes: a QChar takes two, so 524,288 units reach the limit of 1,048,576.
    return std::size_t(text.capacity()) * sizeof(QChar) >= kMappedBlockSize;
}

void FreedMemory::releaseInBackground(std::shared_ptr<const void> held, AfterRelease after)
{
    BackgroundWorkPool::instance()->start([held = std::move(held), after]() mutable {
        // The release comes before the trim, which can only return pages already freed. If another
        // owner remains, this merely drops one reference.
        held.reset();
        if (after == AfterRelease::returnPages) {
            returnToSystem();
        }
    });
}

} // namespace quillory
