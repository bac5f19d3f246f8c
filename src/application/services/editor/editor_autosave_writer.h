#pragma once

#include "application/services/editor/editor_context.h"
#include "application/services/editor/editor_flush_options.h"
#include "application/services/editor/editor_mode.h"
#include "application/services/editor/persisted_dialog_state.h"
#include "domain/records/dialogs_table.h"

#include <QString>
#include <QtGlobal>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

class ConversationEditorService;

// The autosave's writes of what the composer holds: the new prompt's row, the draft of a stored
// prompt, an emptied prompt dropped or cleared, each with its task's upkeep, and the sync and
// index work that follows. Like the operation classes it works on the service's own state and
// is reached only through the service.
class EditorAutosaveWriter {
public:
    explicit EditorAutosaveWriter(ConversationEditorService& editor);

    // One pass of the flush loop; answers whether the editor context changed visibly.
    QCoro::Task<bool> persistComposerState(EditorFlushOptions options);
    // The open prompt's row, created from the composer when allowed (meaningful text, or
    // `forceCreate`); none without a context or when creating is not allowed.
    QCoro::Task<std::optional<Dialog>> ensureDialogExists(bool forceCreate, bool useActivityTimestamp,
                                                          std::optional<qint64> activityTimestampOverride,
                                                          bool syncActivityMutation);

private:
    struct NewDialogRow;
    enum class EmptiedDialogOutcome { dropped, kept };

    // An emptied prompt that was never versioned: removed with its sync records while nothing of
    // it reached the server, else kept with its empty text (the checkpoint then sends that).
    QCoro::Task<EmptiedDialogOutcome> dropOrClearEmptiedDialog(PersistedDialogState stored, QString text,
                                                               EditorMode mode, qint64 now, std::optional<qint64> bump);
    QCoro::Task<> updateExistingDialog(PersistedDialogState stored, QString text, EditorMode mode, qint64 now,
                                       std::optional<qint64> bump, EditorFlushOptions options);
    // The same for `context` and `text` as they were when the work for them started.
    QCoro::Task<NewDialogRow> ensureDialogRow(EditorContext context, quint64 generation, QString text, bool forceCreate,
                                              bool useActivityTimestamp,
                                              std::optional<qint64> activityTimestampOverride,
                                              bool syncActivityMutation);
    std::optional<qint64> reopenedAtForWrite(const PersistedDialogState& stored, const QString& text, EditorMode mode,
                                             qint64 now) const;
    std::optional<qint64> prepareAutosaveActivityBump(const QString& conversationId,
                                                      std::optional<qint64> timestamp = std::nullopt);
    void finishPass(quint64 generation, qint64 revision, bool persisted);
    bool visiblyChangedSince(const EditorContext& before) const;

    ConversationEditorService& editor_;
};

} // namespace quillory
