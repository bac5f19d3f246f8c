#pragma once

#include "core/quillory_error.h"

namespace quillory {

// A failure of the storage root, its files, a backup or an import. The message is one sentence
// that can be shown to the user as it is.
class AppStorageException : public QuilloryError {
public:
    using QuilloryError::QuilloryError;
};

} // namespace quillory
