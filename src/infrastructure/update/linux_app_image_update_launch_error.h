#pragma once

#include "core/quillory_error.h"

namespace quillory {

// An updater process could not be started.
class LinuxAppImageUpdateLaunchError : public QuilloryError {
public:
    using QuilloryError::QuilloryError;
};

} // namespace quillory
