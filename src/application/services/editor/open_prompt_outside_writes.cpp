/*
 * Keeps the composer in step with the open prompt's row when something else writes it. Opening a
 * prompt starts a watch whose verdicts, like the session's own writtenElsewhere signal, lead to
 * startFollowUp. That runs one tracked coroutine, which judges the row afresh and then leaves the
 * prompt alone, adopts the stored text, or closes the prompt and selects a task. Since the session
 * can change at each await, the ticket and the disposed flag are checked again before its results
 * are used.
 */
#include "application/services/editor/open_prompt_outside_writes.h"

#include "application/services/editor/editor_navigation.h"
#include "application/services/editor/prompt_loader.h"
#include "application/services/editor/prompt_session.h"
#include "infrastructure/database/query_watch.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"

#include <QScopeGuard>

namespace quillory {

OpenPromptOutsideWrites::OpenPromptOutsideWrites(DialogRepository& dialogs, ConversationRepository& conversations,
                                                 PromptSession& session, const PromptLoader& loader,
                                                 EditorNavigation& navigation, BackgroundWorkTracker& tracker,
                                                 BackgroundWorkTracker::FailureHandler onFailure, QObject* parent)
    : QObject(parent)
    , dialogs_(dialogs)
    , conversations_(conversations)
    , session_(session)
    , loader_(loader)
    , navigation_(navigation)
    , tracker_(tracker)
    , onFailure_(std::move(onFailure))
{
    connect(&session_, &PromptSession::opened, this, &OpenPromptOutsideWrites::follow);
    connect(&session_, &PromptSession::closed, this, [this] {
        watch_.reset();
        followedId_.clear();
    });
    connect(&session_, &PromptSession::writtenElsewhere, this, &OpenPromptOutsideWrites::startFollowUp);
}

OpenPromptOutsideWrites::~OpenPromptOutsideWrites() = default;

void OpenPromptOutsideWrites::dispose()
{
    // Work already running is not cancelled here; it sees this flag after its current await and
    // stops.
    disposed_ = true;
    watch_.reset();
    disconnect(&session_, nullptr, this, nullptr);
}

void OpenPromptOutsideWrites::follow(const QString& dialogId)
{
    // A prompt opened again under the same id keeps its running watch.
    if (disposed_ || (watch_ && followedId_ == dialogId)) {
        return;
    }
    followedId_ = dialogId;
    watch_ = dialogs_.watchDraftTextMatch(dialogId, knownText(),
                                          [this](const DraftTextJudgement& judged) { onJudged(judged); });
}

std::function<KnownDraftText()> OpenPromptOutsideWrites::knownText() const
{
    // Captures the shared known draft rather than this object, and takes the snapshot at each
    // call, so a judgement uses the text known at that moment.
    return [known = session_.knownStoredDraft()] { return known->snapshot(); };
}

void OpenPromptOutsideWrites::onJudged(const DraftTextJudgement& judged)
{
    if (disposed_ || !session_.isOpen(followedId_) || !session_.context()->isPersisted) {
        // A new draft's row is the autosave's own to make.
        return;
    }
    // The serial matters as much as the match: a verdict on serial 4 says nothing about the text
    // known at serial 5.
    if (judged.match == DraftTextMatch::holdsKnownText && judged.serial == session_.knownStoredDraft()->serial()) {
        return;
    }
    // Written elsewhere, or judged against a text the editor has replaced since (its own write
    // that the worker judged before the editor learned of it): the follow-up judges again.
    startFollowUp(followedId_);
}

void OpenPromptOutsideWrites::startFollowUp(QString dialogId)
{
    const std::optional<PromptTicket> ticket = session_.ticket();
    if (disposed_ || !ticket || ticket->dialogId != dialogId) {
        return;
    }
    if (followingUp_) {
        followUpAgain_ = true;
        return;
    }
    // Set before the start, so that work which ended within start() would not leave the flag
    // standing.
    followingUp_ = true;
    tracker_.start([this, open = *ticket] { return followUps(open); }, onFailure_);
}

QCoro::Task<> OpenPromptOutsideWrites::followUps(PromptTicket ticket)
{
    // Clears the flag on an exception too; otherwise one failed round would block every later
    // follow-up.
    const auto done = qScopeGuard([this] { followingUp_ = false; });
    for (;;) {
        // Cleared before the round rather than after it, so that a verdict arriving during the
        // round is not lost.
        followUpAgain_ = false;
        QCoro::Task<> round = followUp(ticket);
        co_await std::move(round);
        if (disposed_ || !followUpAgain_) {
            co_return;
        }
        // With the prompt open now: the round opened it again (a new ticket), or opened another.
        const std::optional<PromptTicket> current = session_.ticket();
        if (!current) {
            co_return;
        }
        ticket = *current;
    }
}

QCoro::Task<> OpenPromptOutsideWrites::followUp(PromptTicket ticket)
{
    DialogRepository::JudgedRow judged;
    // If an autosave moves the serial from 4 to 5 while the row is judged against 4, the answer is
    // out of date and the row is judged again.
    do {
        QCoro::Task<DialogRepository::JudgedRow> judge = dialogs_.judgeDraftText(ticket.dialogId, knownText());
        judged = co_await std::move(judge);
        // Checked before the session is read again: another prompt may have been opened during the
        // await, and this verdict is not about that one.
        if (disposed_ || !session_.isCurrent(ticket)) {
            co_return;
        }
        // Until it is judged against what the editor knows now.
    } while (judged.judgement.serial != session_.knownStoredDraft()->serial());
    if (judged.judgement.match == DraftTextMatch::holdsKnownText) {
        co_return;
    }
    if (judged.row) {
        QCoro::Task<LoadedPrompt> load = loader_.load(std::move(*judged.row));
        const LoadedPrompt loaded = co_await std::move(load);
        // The ticket is tested once more on adoption, since loading awaited too; a refusal leaves
        // the session's state and pending reports untouched.
        if (disposed_ || !session_.adoptWrittenElsewhere(ticket, loaded)) {
            co_return;
        }
        // What the editor meant to record for sync and index was of the text it no longer shows.
        session_.reportRemoved(ticket.dialogId);
        session_.notifyChanged();
        co_return;
    }
    // Copied before the close, after which the session no longer has this prompt's context.
    const QString conversationId = session_.context()->conversationId;
    session_.close(false, true);
    session_.reportRemoved(ticket.dialogId);
    QCoro::Task<std::optional<Conversation>> readTask = conversations_.getById(conversationId);
    const std::optional<Conversation> task = co_await std::move(readTask);
    // A prompt opened while the task was being read takes precedence over the selection made
    // below.
    if (disposed_ || session_.ticket()) {
        co_return;
    }
    if (task) {
        QCoro::Task<> select = navigation_.selectConversation(ConversationId(conversationId), std::nullopt, false);
        co_await std::move(select);
        co_return;
    }
    navigation_.releaseSelection(false);
    QCoro::Task<bool> latest = navigation_.selectLatestConversation();
    // The await comes first in the condition so that disposed_ is read after it, not before.
    if (!co_await std::move(latest) && !disposed_) {
        session_.notifyChanged();
    }
}

} // namespace quillory
