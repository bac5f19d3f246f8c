#pragma once

#include <QString>

#include <optional>

namespace quillory {

// The one activity bump a task gets per selection: with the workspace preference on, the first
// autosave after a task is selected moves the task to the top of recent activity; later
// autosaves in the same selection leave its activity alone.
class AutosaveActivityBumpSession {
public:
    bool isEnabled() const { return enabled_; }
    const std::optional<QString>& armedConversationId() const { return armedConversationId_; }

    // Turning it on arms the selected task at once; turning it off disarms. An unchanged value
    // changes nothing.
    void setEnabled(bool enabled, const std::optional<QString>& selectedConversationId);
    // A task was selected: it gets its one bump (when enabled).
    void resetForSelection(const QString& conversationId);
    // Whether the task still had its bump; it is used up.
    bool consumeIfArmed(const QString& conversationId);
    // The selection was cleared.
    void disarm() { armedConversationId_.reset(); }

private:
    bool enabled_ = false;
    std::optional<QString> armedConversationId_;
};

} // namespace quillory
