#pragma once

#include "application/notepad/notepad_document_metrics.h"
#include "application/search/workspace_quick_search_match.h"
#include "application/search/workspace_quick_search_workspace_scope.h"
#include "application/services/editor/text_editing_value.h"
#include "domain/models/dialog_list_item.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;

namespace quillory {

class ComposerTextController;
class NotepadActivePromptBlock;
class NotepadDialogListWatch;
class NotepadDialogTimelineView;
class NotepadDocumentMetricsTracker;
class WorkspaceScreenController;

// Notepad's writing surface for one task: its prompts in stored order as a timeline of 17 px rows
// around one active block that edits the open prompt in the composer editor, with a line-number
// gutter and a minimap. Clicking a row opens its prompt through the editor service, which writes
// what the composer holds first; typing is written by the service's autosave. The caret's line
// and column are reported for the screen's read-out.
//
// While find-in-view is open the editor tells it what it shows (the task's prompts and the
// composer) and reveals the match the user steps to: a match in a collapsed prompt opens that
// prompt without taking the keyboard, then selects the match and scrolls to it. While shown it
// draws find-in-view's matches into the composer it edits.
//
// The screen builds it once with the workspace's controller and keeps it while tabs switch,
// handing it each task to show. Nothing here touches the database but through the editor service
// and the prompts' watch.
class NotepadConversationEditor final : public QWidget {
    Q_OBJECT

public:
    // What the editor shows.
    struct Target {
        QString conversationId;
        // The composer the editor edits: the task's notepad session's, or the editor service's own.
        ComposerTextController* composer = nullptr;
        // Shown until the database delivers the task's prompts.
        QList<DialogListItem> initialDialogItems;
        // Fixes the active prompt; otherwise it is the editor service's open prompt of this task.
        std::optional<QString> activeDialogId;
        // True while the editor service is not editing this task.
        bool readOnly = false;
    };

    explicit NotepadConversationEditor(WorkspaceScreenController& screen, QWidget* parent = nullptr);
    ~NotepadConversationEditor() override;

    void showConversation(const Target& target);
    const Target& target() const { return target_; }

    const std::optional<QString>& activeDialogId() const { return activeDialogId_; }
    // The active prompt's header in global coordinates (the anchor of the prompt's menus).
    std::optional<QRect> activePromptAnchorRect() const;
    NotepadActivePromptBlock* activeBlock() const;
    NotepadDialogTimelineView& timeline() const { return *timeline_; }
    const NotepadCaretPosition& caretPosition() const;
    const NotepadDocumentMetrics& documentMetrics() const;
    // Puts the keyboard focus into the open prompt's text: now, or as soon as its block is built
    // and shown. The wish holds while the focus stays in the editor, so a block rebuilt for the
    // next task or composer takes the focus over; focus moved elsewhere ends it.
    void focusEditor();
    // Shows a find-in-view match of this task; ends once it is selected and in view.
    QCoro::Task<> revealQuickSearchMatch(WorkspaceQuickSearchMatch match);

signals:
    void caretPositionChanged(const NotepadCaretPosition& position);
    // Every list of the task's prompts the database delivered, for the session to remember.
    void dialogItemsChanged(const QString& conversationId, const QList<DialogListItem>& items);

protected:
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The timeline with the active block, or the text that the prompts could not be loaded.
    void showTimeline(bool shown);
    std::optional<QString> activeDialogIdForConversation() const;
    void applyWantedFocus();
    void followFocus(QWidget* now);
    void handleEditorChanged();
    void takeDialogItems(const QString& conversationId, const QList<DialogListItem>& items);
    void rebuildTimeline();
    void rebuildBlock();
    // After the next turn, puts the active prompt's block at the top of the timeline and gives
    // its text the scroll it had when the prompt was last left, or else scrolls to its caret;
    // tried again on the next turns (four tries in all) while the block is not laid out.
    void scheduleActiveEntryRestore(int attempt = 0);
    void restoreActiveEntry(const QString& dialogId, int attempt);
    void recordEditorOffset(int offset);
    void openDialog(const QString& dialogId);
    // Marks the prompt as being opened; false while it cannot be (read-only, already active, or
    // another prompt being opened).
    bool beginOpening(const QString& dialogId);
    QCoro::Task<> loadDialog(QString dialogId, bool requestFocus);
    QCoro::Task<> selectAndReveal(TextRange range);
    WorkspaceQuickSearchWorkspaceScope currentQuickSearchScope() const;
    // After the next turn, tells find-in-view what the editor shows, unless it was told already.
    void scheduleQuickSearchScopeReport();
    void handleQuickSearchChanged();
    // Find-in-view's matches in the open prompt's text, drawn by the block's editor. The current
    // match may be one of the open prompt's saved text, which has no row here: the composer's
    // match of the same range stands for it.
    void showComposerHighlights();
    void showHeaderStatusMenu(const QPoint& globalPosition);
    void showRowStatusMenu(const QString& dialogId, const QPoint& globalPosition);

    WorkspaceScreenController& screen_;
    NotepadDocumentMetricsTracker* tracker_;
    NotepadDialogListWatch* watch_;
    NotepadDialogTimelineView* timeline_;
    QLabel* loadError_;
    QPointer<NotepadActivePromptBlock> block_;
    Target target_;
    QList<DialogListItem> dialogItems_;
    std::optional<QString> activeDialogId_;
    std::optional<QString> openingDialogId_;
    bool focusWanted_ = false;
    // Set while the editor itself replaces or hides its block, which moves the focus on its own.
    bool rebuilding_ = false;
    // The text's scroll of each prompt when it was last shown, across tasks while the editor lives.
    QHash<QString, int> editorOffsets_;
    // The prompt whose scroll was restored since it became the active one: from then on its
    // scrolling is the user's.
    std::optional<QString> settledDialogId_;
    bool quickSearchVisible_ = false;
    // What find-in-view was last told, until it is hidden.
    std::optional<WorkspaceQuickSearchWorkspaceScope> reportedScope_;
    QMetaObject::Connection focusWatch_;
};

} // namespace quillory
