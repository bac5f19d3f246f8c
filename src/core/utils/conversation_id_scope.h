#pragma once

#include <QStringList>

#include <optional>

namespace quillory {

// The set of tasks a search is narrowed to: none for every task, otherwise the ids trimmed,
// without empty ones, each once, in first-seen order. An empty set searches nothing.
class ConversationIdScope {
public:
    ConversationIdScope() = delete;

    static std::optional<QStringList> normalize(const std::optional<QStringList>& ids);
    // Both none, or the same members whatever their order.
    static bool sameScope(const std::optional<QStringList>& left, const std::optional<QStringList>& right);
};

} // namespace quillory
