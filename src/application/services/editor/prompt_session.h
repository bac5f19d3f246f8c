#pragma once

#include "application/services/editor/dialog_edit_history.h"
#include "application/services/editor/editor_context.h"
#include "application/services/editor/known_stored_draft.h"
#include "application/services/editor/loaded_prompt.h"
#include "application/services/editor/persisted_dialog_state.h"
#include "application/services/editor/prompt_ticket.h"
#include "application/services/editor/prompt_write_follow_up.h"
#include "application/services/editor/text_editing_value.h"
#include "application/services/editor/text_range.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace quillory {

class Clock;
class ComposerTextController;

// The only owner of which task is selected, which prompt is open in the composer and what is known
// of it, and of each prompt's undo history. Everything else reads it through the const accessors.
// Opening and closing a prompt moves the generation; every other write takes a ticket and applies
// only while the ticket still names the open prompt, answering whether it did.
//
// Features attach to its signals: the autosave to typed() and closed(), the checkpoint and index
// refresh to typed(), written(), removed() and closed(), the activity bump to the selection signals, views to
// changed().
class PromptSession final : public QObject {
    Q_OBJECT

public:
    explicit PromptSession(const Clock& clock, QObject* parent = nullptr);
    ~PromptSession() override;

    // --- Reads ---

    // The composer's text value; typing goes straight to it and comes back as typed().
    ComposerTextController& composer() { return *composer_; }
    const ComposerTextController& composer() const { return *composer_; }
    const std::optional<EditorContext>& context() const { return context_; }
    // Moves whenever another prompt (or none) opens.
    quint64 generation() const { return generation_; }
    // The open prompt's ticket; none while no prompt is open.
    std::optional<PromptTicket> ticket() const;
    bool isCurrent(const PromptTicket& ticket) const;
    bool isOpen(const QString& dialogId) const { return context_ && context_->dialogId == dialogId; }
    const std::optional<QString>& selectedConversationId() const { return selectedConversationId_; }
    // The prompt asked for at the last selection (existing or not) or opened for editing.
    const std::optional<QString>& selectedDialogId() const { return selectedDialogId_; }
    // The project whose tasks are shown; none for all projects.
    const std::optional<QString>& projectFilter() const { return projectFilter_; }
    const QStringList& currentTagNames() const { return currentTagNames_; }
    qint64 currentAttachmentCount() const { return currentAttachmentCount_; }
    const std::optional<PersistedDialogState>& persistedState() const { return persistedState_; }
    // The draft text the open prompt's row holds as far as this editor knows (what it loaded or
    // last wrote there; none while it knows of no row), for the database worker to judge the row
    // against. A row holding another text was written by something else (a pulled change), and
    // the autosave writes nothing over it.
    const std::shared_ptr<KnownStoredDraft>& knownStoredDraft() const { return storedDraft_; }
    // What the open prompt's text is compared with to tell whether a stored prompt was edited.
    const QString& baselineText() const { return baselineText_; }
    // Counts text changes since the prompt opened; the autosave writes up to a revision.
    qint64 composerRevision() const { return composerRevision_; }
    // The revision the last autosave pass wrote.
    qint64 writtenComposerRevision() const { return writtenComposerRevision_; }
    // Text was typed that no autosave pass has written yet.
    bool hasUnwrittenText() const { return composerRevision_ != writtenComposerRevision_; }

    // --- Selection ---

    // Emits changed().
    void setProjectFilter(const std::optional<QString>& projectId);
    // A filter naming a project that is gone is dropped quietly (no changed()).
    void clearProjectFilter() { projectFilter_.reset(); }
    void selectConversation(const QString& conversationId, const std::optional<QString>& dialogId);
    void clearSelectedDialog() { selectedDialogId_.reset(); }
    // Forgets the selected prompt when it is `dialogId`; answers whether it did.
    bool forgetSelectedDialog(const QString& dialogId);

    // --- Opening and closing (each moves the generation) ---

    void open(const LoadedPrompt& prompt);
    // A new draft of the task under `dialogId`, with `value` in the composer.
    void openFreshDraft(const QString& conversationId, const QString& dialogId, const TextEditingValue& value);
    // No prompt open, an empty composer; the selected prompt is forgotten, the selected task too
    // when asked, and the open prompt's undo history when asked.
    void close(bool clearSelectedConversation, bool dropUndoHistory);
    void dropEditHistory(const QString& dialogId);

    // --- Guarded updates ---

    // The open prompt again as now stored (after a write that changed what opening shows).
    bool reopen(const PromptTicket& ticket, const LoadedPrompt& prompt);

    // The open prompt's row exists as `row` says.
    bool adoptStoredRow(const PromptTicket& ticket, const Dialog& row);
    // As adoptStoredRow, for a row just created from the composer at `revision`.
    bool adoptCreatedRow(const PromptTicket& ticket, const Dialog& row, qint64 revision);
    // An autosave pass wrote the text of `revision` (`writtenText`, when it wrote the row, as the
    // database worker put it together: kept here shared, so a long prompt is not copied for it); the
    // prompt is stored or not as it left it (not stored: nothing is known of a row).
    bool markWritten(const PromptTicket& ticket, qint64 revision, bool persisted,
                     const std::optional<QString>& writtenText = std::nullopt);
    bool updatePersistedState(const PromptTicket& ticket,
                              const std::function<PersistedDialogState(const PersistedDialogState&)>& change);
    bool cachePersistedState(const PromptTicket& ticket, const PersistedDialogState& state);
    bool setTags(const PromptTicket& ticket, const QStringList& names);
    // The open prompt's row exists (a tag or an attachment made it).
    bool markStored(const PromptTicket& ticket);
    bool addAttachments(const PromptTicket& ticket, qint64 count);
    bool setAttachmentCount(const PromptTicket& ticket, qint64 count);
    // The open prompt's row was removed: it is an unsaved draft of the same id again.
    bool markDropped(const PromptTicket& ticket);
    bool markVersionSaved(const PromptTicket& ticket, const QString& text, qint64 versionNumber);
    // Something other than this editor wrote the open prompt's row: the prompt opens again as now
    // stored, its text in the composer; what the composer held stays one undo step back, so that
    // nothing typed is lost, but no autosave writes it over the stored text unasked.
    bool adoptWrittenElsewhere(const PromptTicket& ticket, const LoadedPrompt& prompt);
    // An autosave found the open prompt's row written by something else and left it alone.
    void reportWrittenElsewhere(const PromptTicket& ticket);

    // --- Composer ---

    void undoComposer();
    void redoComposer();
    // Both ends clamped into the text; an end before the start selects backwards.
    void selectComposerTextRange(const TextRange& range);
    // Puts `value` into the composer as an undo step of its own; it autosaves like typing.
    void insertAsUndoStep(const TextEditingValue& value);

    // --- Notifications ---

    void notifyChanged() { emit changed(); }
    // A prompt's row was written (open or not): its follow-up work is due once typing pauses.
    void reportWritten(const QString& dialogId, PromptWriteFollowUp followUp) { emit written(dialogId, followUp); }
    // A prompt's row went, or its pending follow-up work is no longer wanted.
    void reportRemoved(const QString& dialogId) { emit removed(dialogId); }

    // Stops listening to the composer; later typing changes nothing.
    void dispose();

signals:
    void changed();
    void typed(const QString& dialogId);
    void written(const QString& dialogId, PromptWriteFollowUp followUp);
    void removed(const QString& dialogId);
    // The open prompt (none: an empty id) was let go unwritten; its pending autosave and
    // checkpoint are dropped.
    void closed(const QString& dialogId);
    // A prompt opened (a stored one or a new draft), or the open one opened again.
    void opened(const QString& dialogId);
    void writtenElsewhere(const QString& dialogId);
    void conversationSelected(const QString& conversationId);
    void selectionCleared();

private:
    void setContext(std::optional<EditorContext> context);
    void activateComposerSession(const QString& dialogId, bool freshDraft, const TextEditingValue& value);
    // Keeps what the composer holds in the open prompt's history, to show it again when the
    // prompt is opened again.
    void parkComposerValue();
    void setComposerValue(const TextEditingValue& value);
    // Takes a group of the history back (or replays it) as edits of the composer.
    void applyComposerHistoryGroup(const TextEditGroup& group, bool backward);
    void resetComposerTracking();
    DialogEditHistory* currentEditHistory();
    void onComposerChanged();
    // The composer's changes since `revision` (and a change of its composing region alone) go into
    // the history; a text replaced whole meanwhile has nothing to take back to.
    void recordComposerEdits(DialogEditHistory& history, quint64 revision, const TextSelection& selectionBefore,
                             const TextRange& composingBefore);

    const Clock& clock_;
    std::unique_ptr<ComposerTextController> composer_;

    std::optional<EditorContext> context_;
    quint64 generation_ = 0;
    std::optional<QString> selectedConversationId_;
    std::optional<QString> projectFilter_;
    std::optional<QString> selectedDialogId_;
    QStringList currentTagNames_;
    qint64 currentAttachmentCount_ = 0;
    std::optional<PersistedDialogState> persistedState_;
    std::shared_ptr<KnownStoredDraft> storedDraft_;
    QString baselineText_;
    std::map<QString, DialogEditHistory> editHistories_;

    bool disposed_ = false;
    bool suppressComposerListener_ = false;
    bool isApplyingHistoryValue_ = false;
    bool forceNextUndoBoundary_ = false;
    // What the composer held when it last announced a change.
    quint64 observedRevision_ = 0;
    TextSelection observedSelection_;
    TextRange observedComposing_ = TextRange::empty();
    qint64 composerRevision_ = 0;
    qint64 writtenComposerRevision_ = 0;
};

} // namespace quillory
