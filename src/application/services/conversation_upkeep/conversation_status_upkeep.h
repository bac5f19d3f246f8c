#pragma once

#include "core/id_generator.h"
#include "core/utils/clock.h"
#include "domain/records/conversations_table.h"
#include "infrastructure/repositories/sync/local_sync_mutation_recorder.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

class AppDatabase;
class ConversationRepository;
class DialogRepository;
class WriteContext;

// Keeps a task's status and completion time in step with its visible prompts, and sets a status
// the user chose directly. Every change written is recorded as a direct status change for sync in
// the same transaction, so a refused recording (library locked) rolls the status back with it.
class ConversationStatusUpkeep {
public:
    ConversationStatusUpkeep(AppDatabase& database, ConversationRepository& conversations, DialogRepository& dialogs,
                             IdGenerator& ids, const Clock& clock);

    // The status the visible prompts give (the most active one wins); written, with the latest
    // prompt update as the task's update time and, for "DONE", the latest completion, only when
    // status or completion time differ from the stored ones. None for a missing task; the stored
    // status, unchanged, for a task without visible prompts.
    std::optional<QString> refreshFromDialogs(WriteContext& context, const QString& conversationId) const;
    // Sets `status` at `timestamp` ("DONE" completes then). None for an unknown status or a missing
    // task; the stored status when it and the completion time were already so.
    std::optional<QString> setDirectStatus(WriteContext& context, const QString& conversationId, const QString& status,
                                           qint64 timestamp) const;

    QCoro::Task<std::optional<QString>> refreshFromDialogs(const QString& conversationId);
    // An unknown status is refused without a database job.
    QCoro::Task<std::optional<QString>> setDirectStatus(QString conversationId, QString status, qint64 timestamp);

private:
    struct LifecycleState {
        QString status;
        qint64 updatedAt = 0;
        std::optional<qint64> completedAt;
    };

    // Answers whether it wrote.
    bool persistConversationState(WriteContext& context, const Conversation& stored, const LifecycleState& state) const;

    AppDatabase& database_;
    ConversationRepository& conversations_;
    DialogRepository& dialogs_;
    LocalSyncMutationRecorder recorder_;
};

} // namespace quillory
