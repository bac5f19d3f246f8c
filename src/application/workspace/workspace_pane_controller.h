#pragma once

#include "application/search/workspace_quick_search_match.h"
#include "application/workspace/pane_command.h"
#include "application/workspace/view_state/workspace_pane_view_state.h"

#include <QObject>
#include <QRect>

#include <optional>

namespace quillory {

// The workspace's handle on its task pane: the pane's layout (composer size, timeline offset,
// expanded cards) kept while no view is attached and handed to the next one.
class WorkspacePaneController final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The pane's layout with the given selection; asks the attached view for its live state first.
    WorkspacePaneViewState captureViewState(const std::optional<QString>& selectedConversationId,
                                            const std::optional<QString>& selectedDialogId);
    void restoreViewState(const WorkspacePaneViewState& state);

    const WorkspacePaneViewState& viewState() const { return state_; }
    void setViewState(const WorkspacePaneViewState& state) { state_ = state; }

    void request(PaneCommand command) { emit commandRequested(command); }

    // --- What a prompt card asks of the views around the timeline ---
    void requestVersionHistory(const QString& dialogId) { emit versionHistoryRequested(dialogId); }
    // Show and focus the composer on the prompt it holds, with the caret at a stored offset.
    void requestComposerReveal(std::optional<int> caretOffset) { emit composerRevealRequested(caretOffset); }
    void requestDialogCopy(const QString& dialogId) { emit dialogCopyRequested(dialogId); }
    void requestDialogCopyTargetMenu(const QString& dialogId, const QRect& globalAnchor)
    {
        emit dialogCopyTargetMenuRequested(dialogId, globalAnchor);
    }
    // Scroll the timeline to a prompt once it is listed (a new prompt, at the end).
    void requestTimelineReveal(const QString& dialogId) { emit timelineRevealRequested(dialogId); }
    // Scroll the pane to find-in-view's current match: its prompt card, or its range in the composer.
    void requestQuickSearchMatchReveal(const WorkspaceQuickSearchMatch& match)
    {
        emit quickSearchMatchRevealRequested(match);
    }
    // Whether the pane's composer has keyboard focus; the pane's view keeps it current.
    bool composerHasFocus() const { return composerHasFocus_; }
    void setComposerHasFocus(bool hasFocus) { composerHasFocus_ = hasFocus; }

signals:
    void commandRequested(quillory::PaneCommand command);
    void captureRequested();
    void viewStateRestored();
    void versionHistoryRequested(const QString& dialogId);
    void composerRevealRequested(std::optional<int> caretOffset);
    void dialogCopyRequested(const QString& dialogId);
    void dialogCopyTargetMenuRequested(const QString& dialogId, const QRect& globalAnchor);
    void timelineRevealRequested(const QString& dialogId);
    void quickSearchMatchRevealRequested(const quillory::WorkspaceQuickSearchMatch& match);

private:
    WorkspacePaneViewState state_;
    bool composerHasFocus_ = false;
};

} // namespace quillory
