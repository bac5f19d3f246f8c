/*
 * Connects the session's selection signals to the bump state and turns a consumed bump into an
 * activity time plus a reveal signal. Callers ask consumeBump while saving and read revealSignal
 * afterwards.
 */
#include "application/services/editor/autosave_activity_reveal.h"

#include "application/services/editor/prompt_session.h"

namespace quillory {

AutosaveActivityReveal::AutosaveActivityReveal(PromptSession& session, QObject* parent)
    : QObject(parent)
    , session_(session)
{
    connect(&session_, &PromptSession::conversationSelected, this,
            [this](const QString& conversationId) { bump_.resetForSelection(conversationId); });
    connect(&session_, &PromptSession::selectionCleared, this, [this] { bump_.disarm(); });
}

void AutosaveActivityReveal::setBumpAutosaveActivity(bool enabled)
{
    bump_.setEnabled(enabled, session_.selectedConversationId());
}

std::optional<qint64> AutosaveActivityReveal::consumeBump(const QString& conversationId, qint64 timestamp)
{
    if (!bump_.consumeIfArmed(conversationId)) {
        return std::nullopt;
    }
    // One past the save's own time, so a save at 1000 gives 1001 and sorts after other activity
    // stamped 1000.
    const qint64 bumped = timestamp + 1;
    // The growing number tells two reveals of the same conversation apart.
    ++revealSequence_;
    revealSignal_ = ConversationRevealSignal{revealSequence_, conversationId,
                                             ConversationRevealReason::autosaveActivityBump, bumped};
    return bumped;
}

} // namespace quillory
