#pragma once

#include "application/services/editor/pending_dialog_mutation_state.h"
#include "core/id_generator.h"
#include "core/utils/clock.h"
#include "domain/records/dialogs_table.h"
#include "domain/schema/value.h"
#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"
#include "infrastructure/repositories/sync/local_sync_mutation_recorder.h"
#include "infrastructure/repositories/sync/pending_mutation_repository.h"

#include <QString>

#include <optional>

namespace quillory {

class AppDatabase;
class SqliteConnection;
class WriteContext;

// Records a prompt's change for sync from its stored row: a create of the whole prompt while sync
// does not know it yet (no server row version, no pending create; saved versions do not count) (behind its task's own
// pending create), else an update of the fields asked for, leaving out the values a still-pending mutation already
// carries. Runs inside the caller's transaction on the database worker; it keeps no state of its own.
class DialogSyncMutationRecorder {
public:
    DialogSyncMutationRecorder(AppDatabase& database, IdGenerator& ids, const Clock& clock);

    // Answers the mutation that carries the change, or none when nothing needed recording (a
    // pending delete, or nothing new to send).
    std::optional<QString> recordIfNeeded(WriteContext& context, const Dialog& row, bool includeDraftText,
                                          bool includeStatus) const;

    // The prompt's create when sync knows nothing of it yet (no row version from the server, no
    // create waiting in the outbox); nothing otherwise.
    std::optional<QString> recordCreateIfUnknown(WriteContext& context, const Dialog& row) const;

    PendingDialogMutationState pendingState(SqliteConnection& connection, const QString& dialogId) const;
    // The task's pending create a new prompt's create must wait for: absent when the server knows
    // the task or no such create is pending (the recorder's default then applies).
    Value<QString> pendingConversationCreateDependency(SqliteConnection& connection,
                                                       const QString& conversationId) const;
    // The entity's latest create that has not been accepted yet (queued, blocked, processing or
    // waiting for a retry): what mutations of the entity's children must wait for.
    std::optional<QString> unfinishedCreateMutationId(SqliteConnection& connection, SyncEntityType entityType,
                                                      const QString& entityId) const;

    // For the editor's other records (status updates of many prompts, recorded deletes).
    const LocalSyncMutationRecorder& recorder() const { return recorder_; }
    const PendingMutationRepository& outbox() const { return outbox_; }
    const EntitySyncMetaRepository& metadata() const { return metadata_; }

private:
    bool isKnownToSync(SqliteConnection& connection, const QString& dialogId,
                       const PendingDialogMutationState& pending) const;
    std::optional<QString> recordCreate(WriteContext& context, const Dialog& row) const;

    LocalSyncMutationRecorder recorder_;
    PendingMutationRepository outbox_;
    EntitySyncMetaRepository metadata_;
};

} // namespace quillory
