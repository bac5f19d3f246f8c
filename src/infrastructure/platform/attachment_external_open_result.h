#pragma once

#include <QString>

#include <optional>

namespace quillory {

// Whether a stored attachment was handed to its default application, and if not, what to tell
// the user.
struct AttachmentExternalOpenResult {
    bool opened = false;
    std::optional<QString> message;

    bool operator==(const AttachmentExternalOpenResult&) const = default;
};

} // namespace quillory
