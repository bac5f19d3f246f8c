#pragma once

#include "core/quillory_error.h"

namespace quillory {

// The library file is neither a database nor one that an earlier version encrypted with a key this
// build has: most often a file that was never a library at all.
class UnreadableLibraryFileError : public StateError {
public:
    using StateError::StateError;
};

} // namespace quillory
