#pragma once

#include "infrastructure/storage/app_storage_layout.h"

#include <QString>

#include <optional>

namespace quillory {

// Where the resolution of the storage root stands: still running, done with a layout, or failed
// with an error text.
struct StorageLayoutState {
    std::optional<AppStorageLayout> layout;
    std::optional<QString> error;

    bool isLoading() const { return !layout && !error; }
};

} // namespace quillory
