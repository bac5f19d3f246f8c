/*
 * Follows the editor's selected task and turns query results into the pane's state. Each editor
 * change runs syncWithEditor(), which on a new selection replaces both watches and empties what
 * was shown. The watches then deliver the task row and the prompt list, which are stored and,
 * where they affect the rows, rebuilt into the timeline before the signals go out. Actions await
 * the editor's operations and leave the stored row and list alone; these change through later
 * deliveries.
 */
#include "application/workspace/pane/task_pane_content_controller.h"

#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/editor_prompt_lifecycle_operations.h"
#include "application/services/editor/editor_prompt_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/pane/dialog_timeline_entries.h"
#include "core/dialog_status.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"

namespace quillory {
namespace {

void logWatchFailure(const char* what, const std::optional<QString>& conversationId, std::exception_ptr error)
{
    // The pane keeps what it showed; the next committed change runs the query again.
    AppLogger::instance().warning(QString::fromLatin1(what), QStringLiteral("workspace"),
                                  LogDetails{{"conversation", conversationId.value_or(QString()).toStdString()}},
                                  exceptionText(error));
}

} // namespace

TaskPaneContentController::TaskPaneContentController(ConversationEditorService& editor,
                                                     ConversationRepository& conversations, DialogRepository& dialogs,
                                                     QObject* parent)
    : QObject(parent)
    , editor_(editor)
    , conversations_(conversations)
    , dialogs_(dialogs)
{
    followEditor();
}

TaskPaneContentController::~TaskPaneContentController() = default;

void TaskPaneContentController::followEditor()
{
    // Dropping earlier connections first lets this be called again without syncWithEditor()
    // running twice for each editor change.
    disconnect(&editor_, nullptr, this, nullptr);
    connect(&editor_, &ConversationEditorService::changed, this, &TaskPaneContentController::syncWithEditor);
    // Picks up a task that was selected before the connection was made.
    syncWithEditor();
}

void TaskPaneContentController::stop()
{
    // The editor is disconnected first, so that a later selection change cannot make new watches.
    disconnect(&editor_, nullptr, this, nullptr);
    conversationWatch_.reset();
    promptsWatch_.reset();
}

std::optional<QString> TaskPaneContentController::activeDialogId() const
{
    if (editor_.isDisposed()) {
        return std::nullopt;
    }
    const std::optional<EditorContext>& context = editor_.session().context();
    // The editor's context can belong to a task other than the one followed here, and its prompt
    // then does not count as active. With no task followed, the comparison is against an empty id.
    if (!context || context->conversationId != conversationId_.value_or(QString())) {
        return std::nullopt;
    }
    return context->dialogId;
}

void TaskPaneContentController::syncWithEditor()
{
    // A disposed editor counts as having no selection, so its session is not touched and the pane
    // is emptied.
    const std::optional<QString> selected =
        editor_.isDisposed() ? std::nullopt : editor_.session().selectedConversationId();
    if (selected != conversationId_) {
        // The new task's queries go to the worker first, so that they run while the task before
        // is let go here (thousands of prompts take a while to free); replacing the watches stops
        // the old ones, whose results no longer come.
        std::unique_ptr<QueryWatch<std::optional<Conversation>>> conversationWatch;
        std::unique_ptr<QueryWatch<KeyedListDelivery<DialogListItem>>> promptsWatch;
        // Without a selection both new pointers stay null, and the moves below simply end the old
        // watches.
        if (selected) {
            conversationWatch = conversations_.watchById(
                *selected, [this](const std::optional<Conversation>& row) { takeConversation(row); },
                [this](std::exception_ptr error) {
                    logWatchFailure("task pane row query failed", conversationId_, error);
                });
            promptsWatch = dialogs_.watchDialogsForConversation(
                *selected, [this](const KeyedListDelivery<DialogListItem>& delivery) { takePrompts(delivery); },
                [this](std::exception_ptr error) {
                    logWatchFailure("task pane prompt list query failed", conversationId_, error);
                },
                promptsShownFirst);
        }
        conversationWatch_ = std::move(conversationWatch);
        promptsWatch_ = std::move(promptsWatch);
        conversationId_ = selected;
        // These resets come after the watches are made, so the code counts on results arriving
        // later: a row delivered during the calls above would be wiped here.
        conversation_.reset();
        hasPromptList_ = false;
        prompts_.reset();
        // The old task's rows are cleared before conversationChanged() goes out, so its listeners
        // do not find them under the new id.
        rebuildTimeline();
        emit conversationChanged();
    }
    // Asked only now because activeDialogId() compares the editor's context with conversationId_;
    // before the update above it would reject the new task's prompt.
    const std::optional<QString> active = activeDialogId();
    if (active != lastActiveDialogId_) {
        lastActiveDialogId_ = active;
        emit activeDialogChanged();
    }
}

void TaskPaneContentController::takeConversation(const std::optional<Conversation>& row)
{
    // Two empty values are equal as well, so a first delivery that finds no row emits nothing.
    if (row == conversation_) {
        return;
    }
    // Of the task row only the notes feed the timeline, so they are read before the row is
    // replaced and compared after: a new title alone emits conversationChanged() without a
    // rebuild.
    const QString notesBefore = trimmedNotes();
    conversation_ = row;
    if (trimmedNotes() != notesBefore) {
        rebuildTimeline();
    }
    emit conversationChanged();
}

void TaskPaneContentController::takePrompts(const KeyedListDelivery<DialogListItem>& delivery)
{
    // Until the whole list has come, a delivery without changes still counts, as it may be the one
    // whose complete flag ends the waiting, for instance for a task with no prompts.
    if (hasPromptList_ && delivery.changes.isEmpty()) {
        return;
    }
    hasPromptList_ = delivery.complete;
    prompts_ = delivery.records;
    rebuildTimeline();
}

void TaskPaneContentController::setTaskNotesPlacement(TaskNotesPlacement placement)
{
    if (placement == placement_) {
        return;
    }
    placement_ = placement;
    rebuildTimeline();
}

// Before the first delivery prompts_ is null and counts as complete, so notes placed last are not
// held back; a partial list does hold them back until the complete one arrives.
void TaskPaneContentController::rebuildTimeline()
{
    // The rows point into the delivered list instead of copying it: a copy of thousands of
    // prompts would cost a pass over every text before the first frame and another to free it.
    timeline_.setRecords(
        DialogTimelineEntries::build(trimmedNotes(), placement_, prompts_, !prompts_ || hasPromptList_));
    emit timelineChanged();
}

const std::vector<DialogListItem>& TaskPaneContentController::prompts() const
{
    static const std::vector<DialogListItem> none;
    return prompts_ ? *prompts_ : none;
}

QString TaskPaneContentController::displayedTitle() const
{
    // Trimming serves only the blank test: a title of spaces gives the untitled text, while one
    // with spaces around words is returned as stored.
    if (conversation_ && conversation_->title && !conversation_->title->trimmed().isEmpty()) {
        return *conversation_->title;
    }
    return untitledTitle;
}

QString TaskPaneContentController::trimmedNotes() const
{
    // A missing row and missing notes both give an empty string, for which the timeline gets
    // neither notes nor hint.
    return conversation_ && conversation_->taskNotes ? conversation_->taskNotes->trimmed() : QString();
}

const DialogTimelineEntry* TaskPaneContentController::promptEntryById(const QString& dialogId) const
{
    // Searches the rows one by one. The pointer returned leads into the model's records, so don't
    // hold it across a timeline rebuild.
    for (const DialogTimelineEntry& entry : timeline_.records()) {
        if (entry.kind == DialogTimelineEntry::Kind::dialog && entry.item().dialog.id == dialogId) {
            return &entry;
        }
    }
    return nullptr;
}

const DialogListItem* TaskPaneContentController::itemById(const QString& dialogId) const
{
    const DialogTimelineEntry* entry = promptEntryById(dialogId);
    return entry != nullptr ? &entry->item() : nullptr;
}

// The strings are taken by value here and in the other actions, so that they live in the coroutine
// while it is suspended; a reference could dangle once the caller has gone on.
QCoro::Task<> TaskPaneContentController::setDialogStatus(QString dialogId, QString status)
{
    QCoro::Task<> write = editor_.prompts().setDialogStatus(DialogId(dialogId), status);
    co_await std::move(write);
}

QCoro::Task<> TaskPaneContentController::cycleDialogStatus(QString dialogId)
{
    const DialogListItem* item = itemById(dialogId);
    // An id without a row in the timeline ends the action with no write.
    if (item == nullptr) {
        co_return;
    }
    // The next status is worked out from the prompt as last delivered, and before the wait, since
    // the timeline may be rebuilt during it and leave item dangling.
    QCoro::Task<> write =
        editor_.prompts().setDialogStatus(DialogId(dialogId), DialogStatus::next(item->dialog.status));
    co_await std::move(write);
}

QCoro::Task<> TaskPaneContentController::deleteDialog(QString dialogId)
{
    QCoro::Task<> write = editor_.promptLifecycle().deleteDialog(DialogId(dialogId));
    co_await std::move(write);
}

QCoro::Task<> TaskPaneContentController::moveDialogUp(QString dialogId)
{
    QCoro::Task<> write = editor_.prompts().moveDialogUp(DialogId(dialogId));
    co_await std::move(write);
}

QCoro::Task<> TaskPaneContentController::moveDialogDown(QString dialogId)
{
    QCoro::Task<> write = editor_.prompts().moveDialogDown(DialogId(dialogId));
    co_await std::move(write);
}

// lastActiveDialogId_ is left alone here; syncWithEditor() updates it and emits
// activeDialogChanged() when the editor reports a change.
QCoro::Task<> TaskPaneContentController::openDialogForEditing(QString dialogId)
{
    QCoro::Task<> open = editor_.openDialogForEditing(DialogId(dialogId));
    co_await std::move(open);
}

QCoro::Task<> TaskPaneContentController::removeTagFromDialog(QString dialogId, QString tagName)
{
    QCoro::Task<> write = editor_.prompts().removeTagFromDialog(DialogId(dialogId), tagName);
    co_await std::move(write);
}

QCoro::Task<> TaskPaneContentController::renameConversation(QString title)
{
    // The rename goes to the task followed here, and without one nothing is written.
    if (!conversationId_) {
        co_return;
    }
    QCoro::Task<> write = editor_.tasks().renameConversation(ConversationId(*conversationId_), title);
    co_await std::move(write);
}

// No check of conversationId_ is made, because the operation works on the editor's own selection.
QCoro::Task<> TaskPaneContentController::startNewPrompt()
{
    QCoro::Task<> start = editor_.promptLifecycle().startNewDialogInSelectedConversation();
    co_await std::move(start);
}

} // namespace quillory
