#pragma once

#include <QtGlobal>

#include <optional>

namespace quillory {

// A task's priority: 1 to 5, 3 when absent or out of range.
class ConversationPriority {
public:
    ConversationPriority() = delete;

    static constexpr int kDefault = 3;
    static constexpr int kMinimum = 1;
    static constexpr int kMaximum = 5;

    static int normalize(std::optional<qint64> value);
    static quint32 accentColorHex(std::optional<qint64> value);
};

} // namespace quillory
