/*
 * Holds at most one armed conversation id, which a selection sets and the first matching autosave
 * clears.
 */
#include "application/services/editor/autosave_activity_bump_session.h"

namespace quillory {

void AutosaveActivityBumpSession::setEnabled(bool enabled, const std::optional<QString>& selectedConversationId)
{
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    armedConversationId_ = enabled ? selectedConversationId : std::nullopt;
}

void AutosaveActivityBumpSession::resetForSelection(const QString& conversationId)
{
    // Selecting the same conversation again arms it again, even if its bump was already used.
    armedConversationId_ = enabled_ ? std::optional<QString>(conversationId) : std::nullopt;
}

bool AutosaveActivityBumpSession::consumeIfArmed(const QString& conversationId)
{
    // An autosave for another conversation gets false and leaves the armed one untouched.
    if (!enabled_ || armedConversationId_ != conversationId) {
        return false;
    }
    armedConversationId_.reset();
    return true;
}

} // namespace quillory
