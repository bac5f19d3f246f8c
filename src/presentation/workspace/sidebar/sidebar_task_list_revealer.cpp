/*
 * Turns the reveal request pending on the sidebar handle into a single jump of the task list, and
 * files requests of its own when the tracker asks for one. A new request is tried at once, a list
 * change tries the pending one again, and an editor change matters only when another task has been
 * selected. The request stays on the handle, not here, until it is carried out or dropped; this
 * class only remembers whether it has already waited for a list change.
 */
#include "presentation/workspace/sidebar/sidebar_task_list_revealer.h"

#include "application/services/editor/autosave_activity_reveal.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/sidebar_controller.h"
#include "presentation/workspace/sidebar/sidebar_task_list_view.h"

namespace quillory {

using Kind = ConversationListEntry::Kind;

SidebarTaskListRevealer::SidebarTaskListRevealer(SidebarController& handle, SidebarTaskListController& taskList,
                                                 SidebarTaskListView& view, const ConversationEditorService& editor,
                                                 QObject* parent)
    : QObject(parent)
    , handle_(handle)
    , taskList_(taskList)
    , view_(view)
    , editor_(editor)
{
    connect(&handle_, &SidebarController::pendingRevealChanged, this, [this] {
        // Each request gets its own wait, so one that follows a request already waiting is not
        // dropped too early.
        waitedForList_ = false;
        applyPendingReveal();
    });
    connect(&taskList_, &SidebarTaskListController::listChanged, this, &SidebarTaskListRevealer::handleListChanged);
    connect(&editor_, &ConversationEditorService::changed, this, [this] {
        // The editor can report changes that do not concern the selection; the comparison spares a
        // walk over all rows for those.
        if (taskList_.model().selectedConversationId() != tracker_.trackedConversationId()) {
            trackOpenTask();
        }
    });
}

std::optional<SelectedConversationRevealTracker::Listed> SidebarTaskListRevealer::listedOpenTask() const
{
    const SidebarEntryListModel& model = taskList_.model();
    const std::optional<QString>& selected = model.selectedConversationId();
    if (!selected || taskList_.showsSearchResults()) {
        return std::nullopt;
    }
    // Counts tasks only: in the rows separator, task, separator, task the last one has position 1,
    // not 3. A separator that comes or goes therefore does not look like a move of the task.
    int position = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        const SidebarListRow& listRow = model.at(row);
        if (listRow.entry.kind != Kind::task) {
            continue;
        }
        if (listRow.entry.conversationId == *selected && listRow.record) {
            return SelectedConversationRevealTracker::Listed{*selected, listRow.record->status,
                                                             listRow.record->lastActivityAt, position};
        }
        ++position;
    }
    return std::nullopt;
}

void SidebarTaskListRevealer::trackOpenTask()
{
    // The tracker is also updated when the open task is not listed, so it learns of that too.
    if (const std::optional<SidebarRevealRequest> request =
            tracker_.update(listedOpenTask(), editor_.autosaveActivity().revealSignal())) {
        handle_.requestReveal(*request);
    }
}

void SidebarTaskListRevealer::handleListChanged()
{
    // Runs first so that a request it files is tried against this same list. The flag is set only
    // afterwards, because a new pending request resets it.
    trackOpenTask();
    if (!handle_.pendingReveal()) {
        return;
    }
    waitedForList_ = true;
    applyPendingReveal();
}

// Needs a pending request, which the caller has checked. A negative result means that the target
// is not listed.
int SidebarTaskListRevealer::targetRow() const
{
    const SidebarRevealRequest& request = *handle_.pendingReveal();
    const SidebarEntryListModel& model = taskList_.model();
    if (request.target == SidebarRevealRequest::Target::conversation) {
        return model.rowOfConversation(request.conversationId);
    }
    // The finished group: its status separator, else its first day separator.
    int firstDay = -1;
    // The walk goes on after a day separator because the status separator wins wherever it stands:
    // with a day at row 1 and the DONE separator at row 4 the result is 4, without the latter it
    // is 1.
    for (int row = 0; row < model.rowCount(); ++row) {
        const ConversationListEntry& entry = model.at(row).entry;
        if (entry.kind == Kind::statusSeparator && entry.status == QStringLiteral("DONE")) {
            return row;
        }
        if (entry.kind == Kind::doneDaySeparator && firstDay < 0) {
            firstDay = row;
        }
    }
    return firstDay;
}

void SidebarTaskListRevealer::applyPendingReveal()
{
    if (!handle_.pendingReveal() || taskList_.showsSearchResults()) {
        // Search results hold the list area; the request waits for the task list.
        return;
    }
    // A copy, because the request is still read after it has been cleared on the handle.
    const SidebarRevealRequest request = *handle_.pendingReveal();
    const int row = targetRow();
    if (row < 0) {
        if (request.expandsCollapsedGroups && taskList_.expandGroupsHiding(request.conversationId)) {
            // The rebuilt list holds the target; its change brings us back here.
            return;
        }
        // On the first miss the request stays pending for the next list change; a miss after that
        // change ends it.
        if (waitedForList_) {
            handle_.clearPendingReveal(request);
        }
        return;
    }
    // Tested after the lookup, so a target still missing after a list change is dropped even while
    // the view is hidden.
    if (!view_.isVisible() || view_.viewport()->height() <= 0) {
        // Not laid out yet: the offset would be wrong; the sidebar asks again once shown.
        return;
    }
    // Cleared before the visibility test, so a request that needs no scrolling also counts as done
    // and cannot move the list later.
    handle_.clearPendingReveal(request);
    if (request.skipIfVisible && view_.isRowFullyVisible(row)) {
        return;
    }
    view_.setScrollOffset(view_.revealOffset(row, request.alignment));
}

} // namespace quillory
