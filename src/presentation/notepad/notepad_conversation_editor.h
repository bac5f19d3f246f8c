#pragma once

#include "application/notepad/notepad_document_metrics.h"
#include "domain/models/dialog_list_item.h"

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
    NotepadActivePromptBlock* activeBlock() const { return block_; }
    NotepadDialogTimelineView& timeline() const { return *timeline_; }
    const NotepadCaretPosition& caretPosition() const;
    const NotepadDocumentMetrics& documentMetrics() const;
    // Puts the keyboard focus into the open prompt's text: now, or as soon as its block is built
    // and shown. The wish holds while the focus stays in the editor, so a block rebuilt for the
    // next task or composer takes the focus over; focus moved elsewhere ends it.
    void focusEditor();

signals:
    void caretPositionChanged(const NotepadCaretPosition& position);
    // Every list of the task's prompts the database delivered, for the session to remember.
    void dialogItemsChanged(const QString& conversationId, const QList<DialogListItem>& items);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::optional<QString> activeDialogIdForConversation() const;
    void applyWantedFocus();
    void followFocus(QWidget* now);
    void handleEditorChanged();
    void takeDialogItems(const QString& conversationId, const QList<DialogListItem>& items);
    void rebuildTimeline();
    void rebuildBlock();
    void openDialog(const QString& dialogId);
    QCoro::Task<> loadDialog(QString dialogId);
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
};

} // namespace quillory
