#pragma once

#include "application/workspace/pane/dialog_timeline_model.h"
#include "application/workspace/workspace_drawer_preferences.h"
#include "domain/records/conversations_table.h"
#include "infrastructure/database/keyed_list_changes.h"
#include "infrastructure/database/query_watch.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class ConversationEditorService;
class ConversationRepository;
class DialogRepository;

// What the task pane shows of the editor's selected task, kept current: the task's row and its
// timeline (notes, prompts, hint) as a keyed model, from two watches that are made again only
// when the selected task changes. The pane's actions on prompts go through the editor service.
// The repositories and the editor must outlive it.
class TaskPaneContentController final : public QObject {
    Q_OBJECT

public:
    TaskPaneContentController(ConversationEditorService& editor, ConversationRepository& conversations,
                              DialogRepository& dialogs, QObject* parent = nullptr);
    ~TaskPaneContentController() override;

    static inline const QString untitledTitle = QStringLiteral("Untitled task");
    // More cards than the tallest screen shows at once, each at its smallest: a task's first frame
    // waits for these prompts alone, and the rest are read while it is painted.
    static constexpr std::size_t promptsShownFirst = 64;

    // Starts following the editor's selection (also called by the constructor).
    void followEditor();
    // Stops every watch; the pane shows nothing afterwards.
    void stop();

    const std::optional<QString>& conversationId() const { return conversationId_; }
    // The selected task's row once its watch delivered it; none while loading or when it is gone.
    const std::optional<Conversation>& conversation() const { return conversation_; }
    // The stored title when it has non-blank text, else "Untitled task".
    QString displayedTitle() const;
    QString trimmedNotes() const;
    // The prompt open in the composer (a new draft's id before it is stored).
    std::optional<QString> activeDialogId() const;
    // The task's prompts in order, as delivered: the timeline's rows share this list. Until
    // hasPromptList(), only the first of a long task's prompts are there.
    const std::vector<DialogListItem>& prompts() const;
    std::size_t promptCount() const { return prompts().size(); }
    bool hasPromptList() const { return hasPromptList_; }
    DialogTimelineModel& timeline() { return timeline_; }
    const DialogTimelineModel& timeline() const { return timeline_; }

    void setTaskNotesPlacement(TaskNotesPlacement placement);

    // --- Actions on the prompts of the task ---
    QCoro::Task<> setDialogStatus(QString dialogId, QString status);
    // DRAFT, OPEN, EXECUTING, DONE, REJECTED and round again; an unknown status goes to OPEN.
    QCoro::Task<> cycleDialogStatus(QString dialogId);
    QCoro::Task<> deleteDialog(QString dialogId);
    QCoro::Task<> moveDialogUp(QString dialogId);
    QCoro::Task<> moveDialogDown(QString dialogId);
    QCoro::Task<> openDialogForEditing(QString dialogId);
    QCoro::Task<> removeTagFromDialog(QString dialogId, QString tagName);
    QCoro::Task<> renameConversation(QString title);
    QCoro::Task<> startNewPrompt();
    const DialogListItem* itemById(const QString& dialogId) const;
    // The timeline's row of a prompt, which knows the prompt's place among the task's prompts.
    const DialogTimelineEntry* promptEntryById(const QString& dialogId) const;

signals:
    // The task row, or which task is selected, changed.
    void conversationChanged();
    // The timeline's rows were brought up to date (after the model's own signals).
    void timelineChanged();
    // The prompt open in the composer changed.
    void activeDialogChanged();

private:
    void syncWithEditor();
    void takeConversation(const std::optional<Conversation>& row);
    void takePrompts(const KeyedListDelivery<DialogListItem>& delivery);
    void rebuildTimeline();

    ConversationEditorService& editor_;
    ConversationRepository& conversations_;
    DialogRepository& dialogs_;
    TaskNotesPlacement placement_ = TaskNotesPlacement::last;
    std::optional<QString> conversationId_;
    std::optional<QString> lastActiveDialogId_;
    std::optional<Conversation> conversation_;
    // The whole list came (its first prompts may come before it).
    bool hasPromptList_ = false;
    // Shared with the timeline's rows and the watch; none before the list came.
    std::shared_ptr<const std::vector<DialogListItem>> prompts_;
    DialogTimelineModel timeline_;
    // Declared after what they feed, so they stop first.
    std::unique_ptr<QueryWatch<std::optional<Conversation>>> conversationWatch_;
    std::unique_ptr<QueryWatch<KeyedListDelivery<DialogListItem>>> promptsWatch_;
};

} // namespace quillory
