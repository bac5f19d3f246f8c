/*
 * Decides whether a pulled snapshot would bring back something whose deletion the server has
 * already acknowledged. The lookup starts with a barrier stored for the entity itself and falls
 * back to one found through its parent; local rows, metadata and outbox entries then decide
 * whether the snapshot is really stale. The barrier rows are shared state that the decision also
 * changes: a target that moved away is removed and a newly found descendant is added, both in the
 * change's transaction. A returned warning carries the log details, while no warning lets the
 * change go on.
 */
#include "application/services/sync/sync_pull_delete_barrier_decisions.h"

#include "domain/records/conversations_table.h"
#include "domain/records/dialogs_table.h"
#include "domain/records/projects_table.h"
#include "domain/records/snippets_table.h"
#include "infrastructure/database/app_schema.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/network/sync/sync_snapshot_fields.h"
#include "infrastructure/network/sync/sync_wire_reader.h"
#include "infrastructure/repositories/conversation_repository.h"

namespace quillory {
namespace {

// True when the barrier is for the deleted entity itself, false when it covers something deleted
// along with a root.
bool isRootBarrier(const AcknowledgedDeleteBarrier& barrier)
{
    return barrier.entityType == barrier.deletionRootEntityType && barrier.entityId == barrier.deletionRootEntityId;
}

LogDetails changeDetails(const SyncPullChange& change)
{
    LogDetails details = SyncPullWarning::changeDetails(change);
    // The key is set even when the change names no device, with an empty value, so the log shows
    // that the origin was missing.
    details["originClientDeviceId"] =
        change.originClientDeviceId ? LogDetails(change.originClientDeviceId->toStdString()) : LogDetails();
    return details;
}

// A snapshot's reference to its parent when it is a text, else none (never a failure).
std::optional<QString> textField(const nlohmann::ordered_json& snapshot, std::string_view key)
{
    const nlohmann::ordered_json* value = sync_wire::member(snapshot, key);
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    return sync_wire::toQString(*value);
}

} // namespace

SyncPullDeleteBarrierDecisions::SyncPullDeleteBarrierDecisions(AppDatabase& database)
    : barriers_(database)
{
}

std::optional<SyncPullWarning>
SyncPullDeleteBarrierDecisions::supersededByAcknowledgedDelete(WriteContext& context,
                                                               const SyncPullChangeState& state) const
{
    if (state.isTombstone()) {
        return std::nullopt;
    }
    SqliteConnection& connection = context.connection();
    const SyncPullChange& change = state.change;
    std::optional<AcknowledgedDeleteBarrier> barrier =
        barriers_.getForEntity(connection, state.accountId, change.entityId, state.entityType);
    bool superseded = false;
    // For the deleted root itself, any outbox row lets the snapshot through. With an empty outbox,
    // metadata decides by its pendingDelete flag alone; without metadata, the snapshot is stale if
    // the row is gone. So a root with metadata and no pending delete goes on even when its row
    // does not exist.
    if (barrier && isRootBarrier(*barrier)) {
        if (state.pending.empty()) {
            superseded =
                state.meta ? state.meta->pendingDelete : !existsLocally(connection, state.entityType, change.entityId);
        }
    } else {
        // The entity now belongs to another parent, so its target row is removed before the
        // snapshot goes on. Left in place, it would keep tying the entity to the old root, whose
        // tombstone purges its targets.
        if (barrier && escapes(connection, state, *barrier)) {
            barriers_.deleteTargetInCurrentTransaction(context, state.accountId, barrier->deletionRootEntityId,
                                                       barrier->deletionRootEntityType, change.entityId,
                                                       state.entityType);
            return std::nullopt;
        }
        // The entity has no barrier of its own, so its parent's is looked for. If one is found,
        // the entity is stored under the same root with that barrier's acknowledgement time and
        // row version, even if the check below then lets the snapshot through.
        if (!barrier) {
            barrier = ancestorBarrier(connection, state);
            if (!barrier) {
                return std::nullopt;
            }
            barriers_.replaceForAcknowledgedDeleteInCurrentTransaction(
                context, state.accountId, barrier->acknowledgedAt, barrier->deletionRootEntityId,
                barrier->deletionRootEntityType, {{state.entityType, change.entityId}},
                barrier->resolvedRootRowVersion);
        }
        // Below a root the test is stricter than for the root itself: metadata, an outbox row or
        // the entity's row is each enough to let the snapshot go on, even if the metadata marks a
        // pending delete.
        superseded =
            !state.meta && state.pending.empty() && !existsLocally(connection, state.entityType, change.entityId);
    }
    if (!superseded) {
        return std::nullopt;
    }
    // The barrier is set whenever superseded is true: it was either stored for the entity or taken
    // from an ancestor, and the path without one has already returned.
    LogDetails details = changeDetails(change);
    details["deletionRootEntityType"] = enumName(barrier->deletionRootEntityType).toStdString();
    details["deletionRootEntityId"] = barrier->deletionRootEntityId.toStdString();
    details["resolvedRootRowVersion"] =
        barrier->resolvedRootRowVersion ? LogDetails(*barrier->resolvedRootRowVersion) : LogDetails();
    details["acknowledgedAt"] = barrier->acknowledgedAt;
    return SyncPullWarning{QStringLiteral("sync pull skipped snapshot superseded by acknowledged delete"), details};
}

std::optional<SyncPullWarning>
SyncPullDeleteBarrierDecisions::legacySameDeviceDialogSnapshot(SqliteConnection& connection,
                                                               const SyncPullChangeState& state)
{
    const SyncPullChange& change = state.change;
    // The snapshot must come from this device and leave no trace here: no metadata, no outbox row
    // and no prompt row. Any one of these means the prompt is still known, and the change takes
    // the normal path.
    if (state.isTombstone() || state.entityType != SyncEntityType::dialog || !state.fromThisDevice() || state.meta ||
        !state.pending.empty() || existsLocally(connection, SyncEntityType::dialog, change.entityId)) {
        return std::nullopt;
    }
    const QString conversationId = SyncSnapshotFields(change.snapshot).requiredString("conversationId");
    // A prompt whose task still exists has a parent to be written under, so it is not this case.
    if (existsLocally(connection, SyncEntityType::conversation, conversationId)) {
        return std::nullopt;
    }
    LogDetails details = LogDetails::object();
    details["entityId"] = change.entityId.toStdString();
    details["conversationId"] = conversationId.toStdString();
    const LogDetails common = changeDetails(change);
    for (const char* key : {"operation", "commitId", "rowVersion", "originClientDeviceId"}) {
        details[key] = common[key];
    }
    return SyncPullWarning{
        QStringLiteral("sync pull applied legacy same-device recovery for dialog snapshot after parent purge"),
        details};
}

bool SyncPullDeleteBarrierDecisions::existsLocally(SqliteConnection& connection, SyncEntityType entityType,
                                                   const QString& entityId)
{
    // Asked for about every pulled change: the row is looked up by key, not read.
    switch (entityType) {
    case SyncEntityType::project:
        return TableOperations<ProjectsTable>(connection).containsKey({entityId});
    case SyncEntityType::conversation:
        return TableOperations<ConversationsTable>(connection).containsKey({entityId});
    case SyncEntityType::dialog:
        return TableOperations<DialogsTable>(connection).containsKey({entityId});
    case SyncEntityType::snippet:
        return TableOperations<SnippetsTable>(connection).containsKey({entityId});
    // Types without a table listed here count as absent, so for them the supersede decision rests
    // on metadata, outbox and barrier.
    default:
        return false;
    }
}

// Compares the parent named in the snapshot with the deleted root. With task A as root, a prompt
// whose snapshot names task B has escaped, while one that still names A has not.
bool SyncPullDeleteBarrierDecisions::escapes(SqliteConnection& connection, const SyncPullChangeState& state,
                                             const AcknowledgedDeleteBarrier& barrier)
{
    const SyncSnapshotFields fields(state.change.snapshot);
    const QString& rootId = barrier.deletionRootEntityId;
    if (barrier.deletionRootEntityType == SyncEntityType::conversation) {
        return state.entityType == SyncEntityType::dialog && fields.requiredString("conversationId") != rootId;
    }
    if (barrier.deletionRootEntityType != SyncEntityType::project) {
        return false;
    }
    if (state.entityType == SyncEntityType::conversation) {
        return fields.projectId() != rootId;
    }
    if (state.entityType == SyncEntityType::dialog) {
        // The prompt's project is found through its task's local row. If that task is not here,
        // its project cannot be told and the prompt counts as still below the deleted root.
        const std::optional<Conversation> task =
            ConversationRepository::getById(connection, fields.requiredString("conversationId"));
        return task && task->projectId != rootId;
    }
    return false;
}

std::optional<AcknowledgedDeleteBarrier>
SyncPullDeleteBarrierDecisions::ancestorBarrier(SqliteConnection& connection, const SyncPullChangeState& state) const
{
    const nlohmann::ordered_json& snapshot = state.change.snapshot;
    if (state.entityType == SyncEntityType::conversation) {
        const nlohmann::ordered_json* project = sync_wire::member(snapshot, "projectId");
        // A projectId that is neither text nor null gives no usable parent, so no barrier is
        // applied. A missing or null one means the default project, as the next step shows.
        if (project && !project->is_null() && !project->is_string()) {
            return std::nullopt;
        }
        const QString projectId = textField(snapshot, "projectId").value_or(AppSchema::defaultProjectId);
        // A parent that exists locally ends the search, since the entity can then be placed under
        // it whatever barrier may be stored.
        if (existsLocally(connection, SyncEntityType::project, projectId)) {
            return std::nullopt;
        }
        std::optional<AcknowledgedDeleteBarrier> barrier =
            barriers_.getForEntity(connection, state.accountId, projectId, SyncEntityType::project);
        // A project's barrier counts if the project was itself the deleted root.
        if (barrier && isRootBarrier(*barrier)) {
            return barrier;
        }
        return std::nullopt;
    }
    if (state.entityType == SyncEntityType::dialog) {
        const std::optional<QString> conversationId = textField(snapshot, "conversationId");
        if (!conversationId || existsLocally(connection, SyncEntityType::conversation, *conversationId)) {
            return std::nullopt;
        }
        // Unlike for a project, a barrier that merely covers the task is accepted too. If the task
        // went with its project, the prompt is therefore recorded under the project, not under the
        // task.
        return barriers_.getForEntity(connection, state.accountId, *conversationId, SyncEntityType::conversation);
    }
    return std::nullopt;
}

} // namespace quillory
