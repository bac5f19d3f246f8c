#pragma once

#include "application/services/sync/acknowledged_delete_lifecycle_service.h"
#include "application/services/sync/sync_pull_apply_disposition.h"
#include "application/services/sync/sync_pull_conflict_handling.h"
#include "application/services/sync/sync_pull_delete_barrier_decisions.h"
#include "application/services/sync/sync_pull_warning.h"
#include "domain/models/local_delete_purge_result.h"
#include "infrastructure/database/database_connection.h"
#include "infrastructure/network/sync/sync_pull_change.h"
#include "infrastructure/repositories/sync/acknowledged_delete_barrier_repository.h"
#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"
#include "infrastructure/repositories/sync/pending_mutation_repository.h"

#include <qcoro/qcorotask.h>

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class AppDatabase;
class LocalDeletePurgeService;
class WriteContext;

// Applies one change of the server's feed to the local library under the server's ids: writes the
// snapshot of a project, task, prompt or snippet over the local row, or carries out a remote
// delete. Before writing it decides, in a fixed order, whether the change is unsupported,
// superseded by an acknowledged delete, stale, this device's own echo, or in conflict with unsent
// local work (a dirty project or snippet takes the remote version; a dirty task or prompt is first
// copied aside as a conflict copy, or the conflict is staged when no copy can be made). Versions,
// tags and attachments never come from the feed. The reserved project "project_no_project" is
// never changed from outside: a tombstone of it would take every unassigned task with it.
class CanonicalSyncSnapshotApplier {
public:
    using PurgeCallback = std::function<void(const LocalDeletePurgeResult&)>;

    // Who applies the change, and what to do with what it finds.
    struct Call {
        QString accountId;
        // This device: recognises its own echoes and labels conflict copies.
        QString deviceId;
        QString deviceDisplayName;
        // Receives every local purge a tombstone causes.
        PurgeCallback onPurged;
        // Set by the push: a remote delete of a project, task or prompt is acknowledged (held
        // behind a barrier until the feed delivers its tombstone) instead of purged.
        bool recordDeleteBarrierUntilPullTombstone = false;
        // Collects the warnings to log once the transaction has ended; may be null.
        std::vector<SyncPullWarning>* warnings = nullptr;
        // Receives the owners of every row the change wrote (RowOwner) when it wrote nothing but
        // the snapshot and its metadata; left empty otherwise. May be null.
        std::optional<QSet<QString>>* owners = nullptr;
    };

    // `ids` (conflict copies get new ids), `clock` and `purge` must outlive the applier.
    CanonicalSyncSnapshotApplier(AppDatabase& database, IdGenerator& ids, const Clock& clock,
                                 LocalDeletePurgeService& purge);

    // What the pull writes after a change in the change's transaction (its cursor).
    using AlsoInTransaction = std::function<void(WriteContext&, const SyncPullChange&)>;

    // The changes in order, each in a transaction of its own, in one run on the database worker
    // (DatabaseConnection::writeRun, on `chain` when given); `alsoInTransaction` runs after each
    // change in its transaction (the pull writes its cursor there). A remote delete of a project,
    // task or prompt also drops the barrier rows of that root. The run stops at the first change
    // that fails, which is rolled back whole, while the ones before it stay. Answers the
    // dispositions of the committed changes and the failure; their warnings are logged and the
    // files of purged attachments deleted once the run has ended. The applier must outlive the task.
    QCoro::Task<WriteRunOutcome<SyncPullApplyDisposition>>
    applyRun(QString accountId, std::vector<SyncPullChange> changes, QString deviceId, QString deviceDisplayName,
             AlsoInTransaction alsoInTransaction = {}, std::shared_ptr<DatabaseConnection::WriteRunChain> chain = {});

    // Inside the caller's transaction. Throws FormatError for a snapshot field that breaks its rule.
    SyncPullApplyDisposition applyChangeInCurrentTransaction(WriteContext& context, const SyncPullChange& change,
                                                             const Call& call) const;

    // A project or snippet change whose remote version wins over local work: skipped stale when
    // the known row version is not older, else written with the outbox emptied and the metadata
    // clean. Throws ArgumentError for any other type.
    SyncPullApplyDisposition applyProjectSnippetRemoteWinsInCurrentTransaction(WriteContext& context,
                                                                               const SyncPullChange& change,
                                                                               const Call& call) const;
    // Writes the project or snippet snapshot, or applies its tombstone (a project's acknowledged
    // when the call asks for barriers). Throws ArgumentError for any other type.
    void applyProjectSnippetCanonicalSnapshotInCurrentTransaction(WriteContext& context, const SyncPullChange& change,
                                                                  const Call& call) const;

private:
    // A change applied in its transaction, with what to log once it has committed.
    struct AppliedChange {
        SyncPullApplyDisposition disposition = SyncPullApplyDisposition::applied;
        std::vector<SyncPullWarning> warnings;
    };
    AppliedChange applyWithBarriers(WriteContext& context, const SyncPullChange& change, const QString& accountId,
                                    const QString& deviceId, const QString& deviceDisplayName) const;

    SyncPullChangeState readState(SqliteConnection& connection, const SyncPullChange& change, SyncEntityType type,
                                  const Call& call) const;
    SyncPullApplyDisposition applySnapshot(WriteContext& context, const SyncPullChangeState& state,
                                           const Call& call) const;
    SyncPullApplyDisposition applyTombstone(WriteContext& context, const SyncPullChangeState& state,
                                            const Call& call) const;
    SyncPullApplyDisposition remoteWins(WriteContext& context, const SyncPullChangeState& state,
                                        const Call& call) const;
    void writeProjectSnippet(WriteContext& context, const SyncPullChangeState& state, const Call& call) const;
    void acknowledgeRoot(WriteContext& context, const SyncPullChangeState& state) const;
    void finalizeTombstone(WriteContext& context, const SyncPullChangeState& state, const Call& call) const;
    static void warn(const Call& call, SyncPullWarning warning);
    static void requireProjectOrSnippet(const SyncPullChange& change);

    AppDatabase& database_;
    LocalDeletePurgeService& purge_;
    EntitySyncMetaRepository metadata_;
    PendingMutationRepository outbox_;
    AcknowledgedDeleteBarrierRepository barriers_;
    AcknowledgedDeleteLifecycleService lifecycle_;
    SyncPullDeleteBarrierDecisions barrierDecisions_;
    SyncPullConflictHandling conflicts_;
};

} // namespace quillory
