#pragma once

#include "infrastructure/storage/app_storage_layout.h"

#include <QString>

namespace quillory {

// What goes from the previous storage root to the one a backup import installs, beside the
// library itself. Blocking; failures throw AppStorageException.
class ImportedRootHandover {
public:
    ImportedRootHandover() = delete;

    // Before the swap: the running program's single-instance lock gets a second name (a hard link
    // to the same locked file) in the imported root, so that later starts find it held throughout.
    // Where links are not possible this only logs; carryOver then moves the lock.
    static void shareInstanceLock(const AppStorageLayout& live, const AppStorageLayout& imported);
    // After the swap: the safety backups of the previous root join the installed root's (they guard
    // against the replacement that just happened), and the running program's log folder, and its
    // lock when it could not be shared, come over. Nothing already in the installed root is
    // replaced. Safe to repeat after an interruption.
    static void carryOver(const AppStorageLayout& previous, const AppStorageLayout& installed);
};

} // namespace quillory
