#pragma once

namespace quillory {

enum class ConversationListOrderingMode {
    // Packs keep the order of their first record in the input.
    repository,
    // Pinned packs first, then the newest activity.
    classic,
};

} // namespace quillory
