#pragma once

#include <QLockFile>

namespace quillory {

// A lock file held for as long as its process runs (a library's instance lock, a work folder's
// claim): its age says nothing, only a holder that is gone makes it stale.
//
// QLockFile judges a lock file by the process it names, but it creates the file, takes a native
// lock (flock) on it and only then writes that name: a holder killed in between leaves an empty
// file that names nobody and, without a stale time, would hold for ever. Such a file is abandoned
// once nobody holds its native lock; a creator that has only just made it holds none yet either,
// so a lock is taken or tested under an exclusive flock of its folder, and a killed holder lets go
// of both. Where that flock is busy (someone takes a lock in the folder this very moment) or not
// supported, QLockFile alone decides. Blocking; safe on any thread.
class ProcessLockFile {
public:
    ProcessLockFile() = delete;

    // Takes `lock`, also over from a holder that is gone; false while a live process holds it or
    // is making it, or when it cannot be written (`lock.error()` tells which).
    static bool tryLock(QLockFile& lock);
};

} // namespace quillory
