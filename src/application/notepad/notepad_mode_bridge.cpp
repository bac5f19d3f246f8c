/*
 * Switches the workspace into notepad mode and back. toggle() picks enter() or leave(), and both
 * run their work through runTransition(), which marks the bridge as busy and logs an exception
 * instead of passing it on. runEnter() saves the project filter and view state in returnState_;
 * runLeave() takes them out and restores the screen, adjusted to the task selected by then.
 * Coroutines that use members after a wait first check through a QPointer that the bridge still
 * exists.
 */
#include "application/notepad/notepad_mode_bridge.h"

#include "application/notepad/notepad_mode_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_autosave.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/window_placement/app_presentation_mode_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "infrastructure/repositories/conversation_repository.h"

#include <QPointer>

namespace quillory {

NotepadModeBridge::NotepadModeBridge(NotepadModeController& notepad, WorkspaceScreenController& screen,
                                     ConversationRepository& conversations,
                                     AppPresentationModeController* presentationMode, QObject* parent)
    : QObject(parent)
    , notepad_(notepad)
    , screen_(screen)
    , conversations_(conversations)
    , presentationMode_(presentationMode)
{
}

NotepadModeBridge::~NotepadModeBridge()
{
    // A bridge destroyed while notepad mode is on still takes the presentation mode back out of
    // it.
    if (isNotepadMode_ && presentationMode_ != nullptr) {
        presentationMode_->leaveNotepadMode();
    }
}

WorkspaceSidebarViewState NotepadModeBridge::sidebarViewState() const
{
    // With no saved state, as before the first entry, callers get a default sidebar.
    return returnState_ ? returnState_->viewState.sidebar : WorkspaceSidebarViewState{};
}

QString NotepadModeBridge::exitLabel() const
{
    return returnState_ && returnState_->viewState.showKanbanBoard ? QStringLiteral("Kanban mode")
                                                                   : QStringLiteral("Default mode");
}

QCoro::Task<> NotepadModeBridge::toggle()
{
    QCoro::Task<> run = isNotepadMode_ ? leave() : enter();
    co_await std::move(run);
}

QCoro::Task<> NotepadModeBridge::enter()
{
    // A request made during a transition is dropped, not queued: transitions suspend midway and
    // share returnState_, so two must not overlap.
    if (isTransitioning_ || isNotepadMode_) {
        co_return;
    }
    QCoro::Task<> run = runTransition(&NotepadModeBridge::runEnter, QStringLiteral("entering notepad mode failed"));
    co_await std::move(run);
}

QCoro::Task<> NotepadModeBridge::leave()
{
    if (isTransitioning_ || !isNotepadMode_) {
        co_return;
    }
    QCoro::Task<> run = runTransition(&NotepadModeBridge::runLeave, QStringLiteral("leaving notepad mode failed"));
    co_await std::move(run);
}

QCoro::Task<> NotepadModeBridge::runTransition(QCoro::Task<> (NotepadModeBridge::*transition)(), QString failureMessage)
{
    QPointer<NotepadModeBridge> self(this);
    setTransitioning(true);
    try {
        QCoro::Task<> run = (this->*transition)();
        // Awaited inside the try block, so that exceptions thrown after the transition has
        // suspended are caught too.
        co_await std::move(run);
    } catch (...) {
        if (!self.isNull()) {
            logFailure(failureMessage, std::current_exception());
        }
    }
    // Reached after success and failure alike; otherwise a transition that threw would leave the
    // bridge refusing every later one. isLeaving_ is cleared here because runLeave() can return at
    // several points.
    if (!self.isNull()) {
        isLeaving_ = false;
        setTransitioning(false);
    }
}

QCoro::Task<> NotepadModeBridge::runEnter()
{
    QPointer<NotepadModeBridge> self(this);
    ConversationEditorService& editor = screen_.editor();
    notepad_.restore();
    // Captured before the mode changes or another task is selected, so that it describes the view
    // to return to.
    returnState_ = ReturnState{editor.session().projectFilter(), screen_.captureCurrentProjectViewState()};
    screen_.persistWorkspaceViewStateBestEffort();
    const std::optional<QString> selected = editor.session().selectedConversationId();
    if (selected) {
        notepad_.openConversation(*selected);
    }
    setMode(true);
    // A selected task is already open as a tab, and without tab history there is nothing to look
    // up, so entry ends here.
    if (selected || !notepad_.hasTabHistory()) {
        co_return;
    }
    QCoro::Task<std::optional<QString>> resolve = resolvePersistedConversation();
    const std::optional<QString> stored = co_await std::move(resolve);
    if (self.isNull()) {
        co_return;
    }
    // No remembered tab has a task left in the database, so the editor's selected task view is
    // reset.
    if (!stored) {
        QCoro::Task<> reset = editor.resetSelectedConversationView();
        co_await std::move(reset);
        co_return;
    }
    notepad_.openConversation(*stored);
    // The selection is read again because it may have changed while the database was being
    // queried.
    if (editor.session().selectedConversationId() != stored) {
        QCoro::Task<> select = editor.selectConversation(ConversationId(*stored));
        co_await std::move(select);
    }
}

QCoro::Task<> NotepadModeBridge::runLeave()
{
    QPointer<NotepadModeBridge> self(this);
    ConversationEditorService& editor = screen_.editor();
    isLeaving_ = true;
    // The mode goes off before the first wait, so listeners hear of it without waiting for the
    // flush or the restore.
    setMode(false);
    QCoro::Task<> flush = editor.autosave().flush();
    co_await std::move(flush);
    if (self.isNull()) {
        co_return;
    }
    notepad_.flushOpenTabs();
    // Read after the flush, since the selection may change while that is awaited.
    const std::optional<QString> selected = editor.session().selectedConversationId();
    // Emptied as it is taken, so one saved state serves one return; from here sidebarViewState()
    // and exitLabel() fall back to their defaults.
    std::optional<ReturnState> back = std::exchange(returnState_, std::nullopt);
    if (!back) {
        co_return;
    }
    QCoro::Task<std::optional<QString>> resolve = returnProjectId(selected, back->projectId);
    const std::optional<QString> projectId = co_await std::move(resolve);
    if (self.isNull()) {
        co_return;
    }
    // The filter is changed, and the selection remembered, only when the project differs from the
    // current one.
    if (projectId != editor.session().projectFilter()) {
        screen_.rememberPreviousProjectSelection(projectId);
        editor.session().setProjectFilter(projectId);
    }
    WorkspaceProjectViewState state = back->viewState;
    // Compared before the next line overwrites the saved selection.
    const bool sameTask = state.pane.selectedConversationId == selected;
    state.pane.selectedConversationId = selected;
    state.pane.selectedDialogId =
        editor.session().context() ? std::optional<QString>(editor.session().context()->dialogId) : std::nullopt;
    // The scroll offset and the expanded prompts were saved for another task and mean nothing in
    // this one's list.
    if (!sameTask) {
        state.pane.dialogListOffset = 0;
        state.pane.expandedPromptDialogIds.clear();
        state.pane.expandedAttachmentDialogIds.clear();
    }
    QCoro::Task<> restore = screen_.restoreProjectViewStateSnapshot(projectId, std::move(state), false);
    co_await std::move(restore);
    if (self.isNull()) {
        co_return;
    }
    screen_.persistWorkspaceViewStateBestEffort();
}

QCoro::Task<std::optional<QString>> NotepadModeBridge::resolvePersistedConversation()
{
    QPointer<NotepadModeBridge> self(this);
    std::optional<QString> candidate = notepad_.preferredConversationIdForEntry();
    // Each pass returns a task that exists or closes the tab of one that does not and asks for the
    // next candidate. The loop ends only if closeConversation() keeps the closed id from being
    // preferred again.
    while (candidate) {
        QCoro::Task<std::optional<Conversation>> read = conversations_.getById(*candidate);
        const std::optional<Conversation> row = co_await std::move(read);
        if (self.isNull()) {
            co_return std::nullopt;
        }
        if (row) {
            std::optional<QString> found = candidate;
            co_return found;
        }
        notepad_.closeConversation(*candidate);
        candidate = notepad_.preferredConversationIdForEntry();
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> NotepadModeBridge::returnProjectId(std::optional<QString> selected,
                                                                       std::optional<QString> storedProjectId)
{
    // The saved filter stands when no task is selected or when it names no project. Otherwise the
    // task's own project wins: entering from project A and leaving with a task of project B
    // selected returns to B, so the task is not filtered out.
    if (!selected || !storedProjectId) {
        co_return storedProjectId;
    }
    QCoro::Task<std::optional<Conversation>> read = conversations_.getById(*selected);
    const std::optional<Conversation> row = co_await std::move(read);
    // The selected task is no longer stored, so the saved project is the one left to return to.
    if (!row) {
        co_return storedProjectId;
    }
    std::optional<QString> projectId = row->projectId;
    co_return projectId;
}

void NotepadModeBridge::setMode(bool notepad)
{
    // Set before the presentation mode and changed(), so that whoever reads the flag in response
    // sees the new mode.
    isNotepadMode_ = notepad;
    if (presentationMode_ != nullptr) {
        if (notepad) {
            presentationMode_->enterNotepadMode();
        } else {
            presentationMode_->leaveNotepadMode();
        }
    }
    emit changed();
}

void NotepadModeBridge::setTransitioning(bool transitioning)
{
    isTransitioning_ = transitioning;
    // Sent at both ends of a transition, apart from the signal setMode() sends in between.
    emit changed();
}

void NotepadModeBridge::logFailure(const QString& what, std::exception_ptr error) const
{
    AppLogger::instance().warning(what, QStringLiteral("workspace"), LogDetails::object(), exceptionText(error));
}

} // namespace quillory
