#pragma once

#include "application/services/sync/sync_conflict_fork_cleanup_scope.h"
#include "core/id_generator.h"
#include "core/utils/clock.h"
#include "domain/records/local_sync_types.h"
#include "infrastructure/repositories/sync/conflict_fork_job_repository.h"
#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"
#include "infrastructure/repositories/sync/local_sync_mutation_recorder.h"
#include "infrastructure/repositories/sync/pending_mutation_repository.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory {

class AppDatabase;
class SqliteConnection;
class WriteContext;

// Keeps both sides when a remote change of a task or prompt meets local work the server has not
// received: the whole local task is copied into a conflict copy (a new task in the original's
// conflict pack, recorded in the outbox as creates so that it reaches the server too), then the
// original's pending work in the given scope is discarded so that the caller can write the remote
// version over it.
//
// Forks are idempotent: a fork job keyed by the conflict remembers the copy, so the same conflict
// met again (a retried push, a page pulled twice) answers the same copy and writes nothing.
//
// Everything runs inside the caller's transaction on the database worker; a failure rolls the
// caller's transaction back, so no half-made copy remains.
class SyncConflictForkService {
public:
    struct Request {
        // The account of the fork job and of the copy's mutations.
        QString accountId;
        SyncConflictForkCleanupScope cleanupScope = SyncConflictForkCleanupScope::conversationOnly;
        // Stored in the fork job and its key.
        QString conflictKind;
        // Written to the copy's conflict_reason.
        QString conflictReason;
        // The conflicted task or prompt.
        QString entityId;
        SyncEntityType entityType = SyncEntityType::conversation;
        // The task of a prompt whose row is gone locally.
        std::optional<QString> fallbackConversationId;
        // The remote change's commit (a pull has one, a push does not).
        std::optional<qint64> remoteCommitId;
        qint64 remoteRowVersion = 0;
        // The device whose local version the copy keeps (this device) and its display name.
        QString sourceDeviceId;
        QString sourceDeviceName;
    };

    // `ids` (a real generator: copies get new ids) and `clock` must outlive the service.
    SyncConflictForkService(AppDatabase& database, IdGenerator& ids, const Clock& clock);

    // The copy's id, or none when the original task cannot be found (the caller then stages the
    // conflict or falls back). Throws ArgumentError for a dialogOnly fork of a task.
    std::optional<QString> forkConflictedEntityInCurrentTransaction(WriteContext& context,
                                                                    const Request& request) const;

    // Discards the original's pending work by scope: its outbox rows go and its metadata is
    // marked clean (written even where none existed). dialogOnly needs `conflictedDialogId`.
    void cleanupOriginalPendingWorkInCurrentTransaction(WriteContext& context, const QString& accountId,
                                                        SyncConflictForkCleanupScope scope,
                                                        const std::optional<QString>& conflictedDialogId,
                                                        const QString& conversationId,
                                                        const QStringList& dialogIds) const;

    // Every prompt id of the task, in no particular order.
    static QStringList localDialogIdsForConversation(SqliteConnection& connection, const QString& conversationId);

    // The task a conflicted task or prompt belongs to: the task itself, or the prompt's task, or
    // `fallback` when the prompt's row is gone; none for other types.
    static std::optional<QString> conversationIdOfEntity(SqliteConnection& connection, SyncEntityType entityType,
                                                         const QString& entityId,
                                                         const std::optional<QString>& fallback);

    // "<account>:<original task>:<entity type>:<entity>:<device>:row-<version>:commit-<id or 0>:<kind>".
    static QString buildDedupeKey(const QString& accountId, const QString& conflictKind, const QString& entityId,
                                  SyncEntityType entityType, const QString& originalConversationId,
                                  std::optional<qint64> remoteCommitId, qint64 remoteRowVersion,
                                  const QString& sourceDeviceId);

private:
    void cleanupConversationPendingWork(WriteContext& context, const QString& accountId,
                                        const QString& conversationId) const;
    void cleanupDialogPendingWork(WriteContext& context, const QString& accountId, const QString& dialogId) const;
    void markEntityClean(WriteContext& context, const QString& accountId, SyncEntityType entityType,
                         const QString& entityId) const;

    IdGenerator& ids_;
    const Clock& clock_;
    ConflictForkJobRepository jobs_;
    PendingMutationRepository outbox_;
    EntitySyncMetaRepository metadata_;
    LocalSyncMutationRecorder recorder_;
};

} // namespace quillory
