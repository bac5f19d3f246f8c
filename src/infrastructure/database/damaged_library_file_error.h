#pragma once

#include "core/quillory_error.h"

namespace quillory {

// The library file failed SQLite's own check of its structure at opening: most often a write-ahead
// log that belonged to another file was replayed onto it, or the disk damaged it. The opening
// stops before anything is written, so the file stays as it was for the user to restore.
class DamagedLibraryFileError : public StateError {
public:
    using StateError::StateError;
};

} // namespace quillory
