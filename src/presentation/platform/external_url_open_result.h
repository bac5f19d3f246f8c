#pragma once

#include <QString>

#include <optional>

namespace quillory {

// Whether an address was handed to the system, and if not, what to tell the user.
struct ExternalUrlOpenResult {
    bool opened = false;
    std::optional<QString> message;
};

} // namespace quillory
