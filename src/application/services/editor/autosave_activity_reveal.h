#pragma once

#include "application/services/editor/autosave_activity_bump_session.h"
#include "application/services/editor/conversation_reveal_signal.h"

#include <QObject>
#include <QString>

#include <optional>

namespace quillory {

class PromptSession;

// The workspace preference "workspace.bumpAutosaveActivity" and what it shows: the first autosave
// after a task is selected moves the task to the top of recent activity, and the task list is
// asked to reveal it. Follows the session's selection through its signals.
class AutosaveActivityReveal final : public QObject {
public:
    explicit AutosaveActivityReveal(PromptSession& session, QObject* parent = nullptr);

    void setBumpAutosaveActivity(bool enabled);
    const std::optional<ConversationRevealSignal>& revealSignal() const { return revealSignal_; }

    // The task's bumped activity time (one past `timestamp`) when it still had its bump for this
    // selection, with a reveal request for it; none otherwise.
    std::optional<qint64> consumeBump(const QString& conversationId, qint64 timestamp);

private:
    PromptSession& session_;
    AutosaveActivityBumpSession bump_;
    std::optional<ConversationRevealSignal> revealSignal_;
    qint64 revealSequence_ = 0;
};

} // namespace quillory
