#pragma once

#include "core/quillory_error.h"

namespace quillory {

// The system picker could not be shown: no implementation on this desktop, or the platform
// reported an error. A picker that the platform refuses as unsupported throws
// UnsupportedOperationError instead.
class PlatformPickerError : public QuilloryError {
public:
    using QuilloryError::QuilloryError;
};

} // namespace quillory
