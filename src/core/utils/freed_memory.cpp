#include "core/utils/freed_memory.h"

#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quillory {

void FreedMemory::returnToSystem()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void FreedMemory::returnToSystemInBackground()
{
    QThreadPool::globalInstance()->start(&FreedMemory::returnToSystem);
}

} // namespace quillory
