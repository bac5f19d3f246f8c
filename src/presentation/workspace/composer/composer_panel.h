#pragma once

#include "application/services/prompt_copy/prompt_copy_message.h"
#include "application/workspace/pane_command.h"
#include "presentation/workspace/composer/composer_resize_session.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QTimer;
class QToolButton;

namespace quillory {

class AttachmentImportActivity;
class CircularProgressIndicator;
class ComposerAttachmentCountsWatch;
class ComposerDropSurface;
class ComposerCountBadge;
class ComposerTextEditor;
class ComposerTextEditorViewController;
class ComposerToolbar;
class WorkspaceScreenController;

// The writing area at the foot of the task pane: a toolbar (tags, copy with its target menu,
// snippets, expand, minimise) that doubles as a resize handle, the editor of the open prompt, and
// a row of badges (saved, updated, version) with "v+" to save a version. Its form (normal,
// resized, expanded, minimised) lives in the pane's view state, so it survives the panel.
class ComposerPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kAutosaveBadgeDelayMs = 400;
    static constexpr double kMinimumEditorHeight = 140;
    static constexpr double kMaximumDefaultEditorHeight = 420;

    explicit ComposerPanel(WorkspaceScreenController& screen, QWidget* parent = nullptr);

    ComposerTextEditor* editor() const { return editor_; }
    // The editor's reveal and its text-to-screen mapping, for the pane and the quick search.
    ComposerTextEditorViewController* viewController() const { return viewController_; }
    // The height the pane can give the panel; the normal form's editor takes at most 0.45 of it.
    void setAvailableHeight(int height);

    // The pane's composer actions, also reached through the pane's commands. The copy button
    // copies the composer; the copy shortcut the composer while it has focus, else the open prompt.
    void copyComposer();
    void copyPrimary();
    void copyToTarget(PromptTarget target);
    // The composer's text, or (false) the open prompt as stored, to the target chosen.
    void openCopyTargetMenu(bool forComposer);
    // A prompt card's split button: the card's prompt as listed, to the remembered target or to
    // one chosen in the menu anchored at the card's arrow.
    void copyDialog(const QString& dialogId);
    void openDialogCopyTargetMenu(const QString& dialogId, const QRect& globalAnchor);
    void saveVersion();
    void openSnippetLibrary();
    void toggleExpanded();
    void toggleMinimized();
    void revealAndFocus();
    // Not expanded, not minimised, no dragged height.
    void resetToDefaultSize();

    bool isExpanded() const;

    // A file drag points at the composer: its outline shows where the files will go.
    void setDropTarget(bool isDropTarget);
    bool isDropTarget() const;
    // The imports of files into prompts: a spinner beside Attach shows while the open prompt takes
    // in files. Must outlive the panel.
    void setImportActivity(const AttachmentImportActivity& activity);

signals:
    // The form changed (expanded, minimised, resized); the pane lays itself out again.
    void formChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildToolbar();
    QWidget* buildMetaRow();
    void handleCommand(PaneCommand command);
    void handleTextEdited();
    void syncForm();
    void syncTags();
    void syncAttachmentCounts();
    void syncImportSpinner();
    void syncPlaceholder();
    void syncSavedBadge();
    void syncBadgeColours();
    void refreshRowLabels();
    void startResize(int globalY);
    void continueResize(int globalY);
    void handleToolbarTap();
    void runCopy(QCoro::Task<std::optional<PromptCopyMessage>> copying);
    void showCopyMessage(const std::optional<PromptCopyMessage>& message);
    double defaultEditorHeight() const;

    WorkspaceScreenController& screen_;
    ComposerToolbar* toolbar_;
    QWidget* body_;
    ComposerTextEditor* editor_;
    ComposerTextEditorViewController* viewController_;
    QWidget* metaRow_;
    QToolButton* tagButton_ = nullptr;
    ComposerCountBadge* tagCount_ = nullptr;
    ComposerCountBadge* attachCount_ = nullptr;
    ComposerCountBadge* photoCount_ = nullptr;
    // None when the screen has no attachments to read.
    ComposerAttachmentCountsWatch* attachmentCounts_ = nullptr;
    QToolButton* copyButton_ = nullptr;
    QToolButton* copyMenuButton_ = nullptr;
    QToolButton* expandButton_ = nullptr;
    QToolButton* minimizeButton_ = nullptr;
    QLabel* savedBadge_ = nullptr;
    QLabel* updatedBadge_ = nullptr;
    QLabel* versionBadge_ = nullptr;
    CircularProgressIndicator* importSpinner_ = nullptr;
    const AttachmentImportActivity* importActivity_ = nullptr;
    ComposerDropSurface* dropSurface_;
    QTimer* autosaveBadgeTimer_;
    bool autosavePending_ = false;
    int availableHeight_ = 0;
    std::optional<ComposerResizeSession> resize_;
    int resizeStartY_ = 0;
    std::optional<QString> lastSelectedConversationId_;
};

} // namespace quillory
