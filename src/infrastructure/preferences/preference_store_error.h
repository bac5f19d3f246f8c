#pragma once

#include "core/quillory_error.h"

namespace quillory {

// The preference file could not be written.
class PreferenceStoreError : public QuilloryError {
public:
    using QuilloryError::QuilloryError;
};

} // namespace quillory
