#pragma once

#include "application/services/editor/edited_text.h"
#include "application/services/editor/editor_context.h"
#include "application/services/editor/editor_flush_options.h"
#include "application/services/editor/editor_mode.h"
#include "application/services/editor/editor_write_tools.h"
#include "application/services/editor/persisted_dialog_state.h"
#include "application/services/editor/prompt_ticket.h"
#include "domain/records/dialogs_table.h"

#include <QString>
#include <QtGlobal>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

class AppDatabase;
class AutosaveActivityReveal;
class Clock;
class ConversationRepository;
class DialogRepository;
class LocalDeletePurgeService;
class PromptSession;
struct ConversationEditorCollaborators;

// The autosave's writes of what the composer holds: the new prompt's row, the draft of a stored
// prompt, an emptied prompt dropped or cleared, each with its task's upkeep. What it learns goes to
// the session through its guarded updates; the checkpoint and index refresh follow the session's
// written() and removed(). The text goes to the database worker as the composer's EditedText and
// is put together and compared there, so that a pass costs the GUI thread nothing of a long prompt.
class EditorAutosaveWriter {
public:
    EditorAutosaveWriter(const ConversationEditorCollaborators& collaborators, const EditorWriteTools& tools,
                         PromptSession& session, AutosaveActivityReveal& activity);

    // One pass of the flush loop; answers whether the editor context changed visibly.
    QCoro::Task<bool> persistComposerState(EditorFlushOptions options);
    // The open prompt's row, created from the composer when allowed (meaningful text, or
    // `forceCreate`); none without a context or when creating is not allowed.
    QCoro::Task<std::optional<Dialog>> ensureDialogExists(bool forceCreate, bool useActivityTimestamp,
                                                          std::optional<qint64> activityTimestampOverride,
                                                          bool syncActivityMutation);

private:
    struct NewDialogRow;
    struct WrittenDraft;
    enum class EmptiedDialogOutcome { dropped, kept, writtenElsewhere };

    // The writes below change the prompt's row only while it still holds `storedText`, the text
    // this editor knows to be there; a row that holds another one was written by something else
    // (a pulled change) and is left as it is. A write that changes the row records the text it put
    // there as the known one within its job (unless what the editor knows moved past
    // `knownSerial` meanwhile), so that no judgement of the row after it takes it for a write made
    // elsewhere.

    // An emptied prompt that was never versioned: removed with its sync records while nothing of
    // it reached the server, else kept with its empty text (the checkpoint then sends that).
    QCoro::Task<EmptiedDialogOutcome> dropOrClearEmptiedDialog(PromptTicket ticket, PersistedDialogState stored,
                                                               QString storedText, quint64 knownSerial, QString text,
                                                               EditorMode mode, qint64 now, std::optional<qint64> bump);
    // Answers the text it wrote, put together on the database worker (the session keeps it as the
    // stored text without touching its length here); none when the row was written elsewhere.
    QCoro::Task<std::optional<QString>> updateExistingDialog(PromptTicket ticket, PersistedDialogState stored,
                                                             QString storedText, quint64 knownSerial, EditedText text,
                                                             EditorMode mode, qint64 now, std::optional<qint64> bump,
                                                             EditorFlushOptions options);
    // The same for `context`, `text` and its `revision` as they were when the work for them started.
    QCoro::Task<NewDialogRow> ensureDialogRow(PromptTicket ticket, EditorContext context, EditedText text,
                                              qint64 revision, bool forceCreate, bool useActivityTimestamp,
                                              std::optional<qint64> activityTimestampOverride,
                                              bool syncActivityMutation);
    // When the write reopens a completed prompt: on the worker, with the text put together there.
    static std::optional<qint64> reopenedAtForWrite(const PersistedDialogState& stored, const QString& text,
                                                    const QString& baseline, EditorMode mode, qint64 now);
    bool visiblyChangedSince(const EditorContext& before) const;

    AppDatabase& database_;
    ConversationRepository& conversations_;
    DialogRepository& dialogs_;
    LocalDeletePurgeService& deletePurge_;
    const Clock& clock_;
    EditorWriteTools tools_;
    PromptSession& session_;
    AutosaveActivityReveal& activity_;
};

} // namespace quillory
