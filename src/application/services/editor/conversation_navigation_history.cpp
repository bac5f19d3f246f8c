#include "application/services/editor/conversation_navigation_history.h"

namespace quillory {

void ConversationNavigationHistory::registerSelection(const QString& conversationId)
{
    if (conversationId.isEmpty() || entryAt(currentIndex_) == conversationId) {
        return;
    }
    // Only the immediate neighbours count as moving along the list, so the previous and next
    // commands (which select exactly those) never cut it.
    if (previousEntry() == conversationId) {
        --currentIndex_;
        return;
    }
    if (nextEntry() == conversationId) {
        ++currentIndex_;
        return;
    }
    entries_.erase(entries_.begin() + (currentIndex_ + 1), entries_.end());
    entries_.append(conversationId);
    currentIndex_ = static_cast<int>(entries_.size()) - 1;
}

void ConversationNavigationHistory::clear()
{
    entries_.clear();
    currentIndex_ = -1;
}

std::optional<QString> ConversationNavigationHistory::previousEntry() const
{
    return entryAt(currentIndex_ - 1);
}

std::optional<QString> ConversationNavigationHistory::nextEntry() const
{
    return entryAt(currentIndex_ + 1);
}

std::optional<QString> ConversationNavigationHistory::entryAt(int index) const
{
    if (index < 0 || index >= entries_.size()) {
        return std::nullopt;
    }
    return entries_[index];
}

} // namespace quillory
