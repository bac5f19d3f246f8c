#pragma once

#include "application/workspace/pane/dialog_prompt_expansion_state.h"
#include "application/workspace/pane_command.h"
#include "presentation/shared/app_panel_surface.h"
#include "presentation/workspace/attachments/attachment_drop_target.h"
#include "presentation/workspace/shortcuts/workspace_shortcut_binding.h"

#include <QStringList>

#include <optional>

class QStackedWidget;
class QVBoxLayout;

namespace quillory {

class AttachmentImportActivity;
class ComposerPanel;
class DialogTimelineQuickFindTexts;
class DialogTimelineView;
class ExternalUrlOpener;
class TaskPaneContentController;
class WorkspaceConversationEmptyState;
class WorkspacePaneHeader;
class WorkspaceScreenController;
struct WorkspaceQuickSearchMatch;

// The selected task on the right of the task list (the whole window in the narrow layout): a
// header with its title, the timeline of its notes and prompts (or the empty state), and the
// composer's slot under it. It reads the task through the screen controller's pane content and
// keeps its own view state (expanded prompts, the timeline's offset), which it hands to the
// pane handle and takes back from it. It never touches the database.
class WorkspacePane final : public AppPanelSurface {
    Q_OBJECT

public:
    static inline const QString deletePromptTitle = QStringLiteral("Delete prompt?");
    static inline const QString deletePromptMessage = QStringLiteral(
        "Are you sure you want to delete this prompt? Its saved versions and attachments will be removed.");

    explicit WorkspacePane(WorkspaceScreenController& screen, QWidget* parent = nullptr);
    ~WorkspacePane() override;

    QWidget* composerSlot() const { return composerSlot_; }
    // Where a notes link is opened; the desktop's browser by default. Must outlive the pane.
    void setUrlOpener(ExternalUrlOpener& opener) { opener_ = &opener; }

    DialogTimelineView* timeline() const { return timeline_; }
    WorkspacePaneHeader* header() const { return header_; }
    bool isCompactLayout() const { return compact_; }
    const DialogPromptExpansionState& promptExpansion() const { return expansion_; }
    const QStringList& expandedAttachmentDialogIds() const { return expandedAttachments_; }
    std::optional<double> pendingTimelineOffset() const { return pendingOffset_; }

    void togglePromptExpanded(const QString& dialogId);
    void expandAttachments(const QString& dialogId);
    // Opens the reorder menu of the active prompt (the shortcut), its first enabled item focused.
    void openActiveDialogReorderMenu();

    ComposerPanel* composer() const { return composer_; }

    // The workspace's global bindings, whose notepad toggle "Select a task" lists.
    void setGlobalShortcutBindings(std::vector<WorkspaceShortcutBinding> bindings);

    // Where a file drag over the pane points now (the drop target reports it): the open prompt's
    // card or the composer shows that the files would go there. Forgotten when another task or
    // prompt opens and when a view state is restored.
    void setHoveredDropSurface(std::optional<AttachmentDropSurface> surface);
    std::optional<AttachmentDropSurface> hoveredDropSurface() const { return hoveredDropSurface_; }
    // The imports of files into prompts, shown as spinners on the cards and beside Attach. Must
    // outlive the pane.
    void setAttachmentImportActivity(const AttachmentImportActivity& activity);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void syncConversation();
    void syncTimeline();
    // The quick-find and search matches of the task's title, drawn in the header.
    void showTitleHighlights();
    void syncActiveDialog();
    void syncDrawerPreferences();
    void handleCommand(PaneCommand command);
    void showReorderMenu(const QString& dialogId, const QRect& globalAnchor, bool focusFirstOption);
    void confirmDelete(const QString& dialogId);
    void showStatusMenu(const QString& dialogId, const QPoint& globalPosition);
    void openNotesLink(const QUrl& url);
    void handleCardClick(const QString& dialogId, std::optional<int> sourceOffset);
    void captureViewState();
    void applyViewState();
    void scheduleOffsetRestore();
    void restorePendingOffset();
    void scheduleReveal();
    void runReveal();
    void scheduleScopeReport();
    void revealQuickSearchMatch(const WorkspaceQuickSearchMatch& match);
    void reportScopes();
    bool isPromptExpanded(const QString& dialogId) const;
    void remeasure();
    void showHoveredDropSurface();

    WorkspaceScreenController& screen_;
    TaskPaneContentController* content_;
    ExternalUrlOpener* opener_;
    QStackedWidget* pages_;
    WorkspaceConversationEmptyState* noSelection_;
    QWidget* taskPage_;
    WorkspacePaneHeader* header_;
    QStackedWidget* body_;
    DialogTimelineView* timeline_ = nullptr;
    // The prompts' texts for quick find, followed only while it is open.
    DialogTimelineQuickFindTexts* quickFindTexts_ = nullptr;
    WorkspaceConversationEmptyState* emptyConversation_;
    QWidget* composerSlot_;
    QVBoxLayout* composerSlotLayout_;
    ComposerPanel* composer_;

    bool compact_ = false;
    bool showFullPromptByDefault_ = false;
    std::optional<QString> lastConversationId_;
    std::optional<QString> lastActiveDialogId_;
    std::optional<AttachmentDropSurface> hoveredDropSurface_;
    DialogPromptExpansionState expansion_;
    QStringList expandedAttachments_;
    std::optional<double> pendingOffset_;
    bool offsetRestoreScheduled_ = false;
    std::optional<QString> pendingReveal_;
    bool revealScheduled_ = false;
    bool scopeReportScheduled_ = false;
    // Whether quick search was visible at the last scope report.
    bool reportedQuickSearchVisible_ = false;
};

} // namespace quillory
