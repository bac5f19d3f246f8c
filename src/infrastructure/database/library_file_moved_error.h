#pragma once

#include "core/quillory_error.h"

namespace quillory {

// The library file's path no longer names the file the open database writes: another file was
// renamed over it, or it was deleted, while the program ran. Writing on would put the user's edits
// into a file that is gone at the next start, so every write fails with this error and its
// sentence for the user, until the open library is written back to its path.
class LibraryFileMovedError : public StateError {
public:
    using StateError::StateError;

    static LibraryFileMovedError forPath(const QString& path, bool stillExists);
};

} // namespace quillory
