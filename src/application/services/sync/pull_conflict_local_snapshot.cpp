/*
 * Builds the snapshot text from one entity row, read here through its repository, and from the
 * metadata and mutations that the caller has already loaded. build() adds the parts in a fixed
 * order, which ordered_json keeps in the output, and the helpers in the unnamed namespace each
 * turn one part into JSON. A missing row or missing metadata becomes null instead of a missing
 * key, so "entity", "metadata" and "pendingMutations" are present for every entity type.
 */
#include "application/services/sync/pull_conflict_local_snapshot.h"

#include "application/services/sync/optional_json.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/project_repository.h"
#include "infrastructure/repositories/snippet_repository.h"

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;

template <typename Row> Json rowOrNull(const std::optional<Row>& row)
{
    // A default-constructed Json is null, which is how a row that no longer exists locally is
    // shown.
    return row ? row->toJson() : Json();
}

Json entityJson(SqliteConnection& connection, SyncEntityType entityType, const QString& entityId)
{
    switch (entityType) {
    case SyncEntityType::project:
        return rowOrNull(ProjectRepository::getById(connection, entityId));
    case SyncEntityType::conversation:
        return rowOrNull(ConversationRepository::getById(connection, entityId));
    case SyncEntityType::dialog:
        return rowOrNull(DialogRepository::getById(connection, entityId));
    case SyncEntityType::snippet:
        return rowOrNull(SnippetRepository::getById(connection, entityId));
    // A type without a case above gives null rather than an error, so the rest of the snapshot is
    // still built.
    default:
        return nullptr;
    }
}

Json metadataJson(const std::optional<EntitySyncMeta>& meta)
{
    if (!meta) {
        return nullptr;
    }
    Json json = Json::object();
    json["accountId"] = optionalJson(meta->accountId);
    json["lastKnownServerRowVersion"] = optionalJson(meta->lastKnownServerRowVersion);
    json["dirty"] = meta->dirty;
    json["pendingDelete"] = meta->pendingDelete;
    json["lastQueuedMutationId"] = optionalJson(meta->lastQueuedMutationId);
    json["lastConflictCode"] = optionalJson(meta->lastConflictCode);
    return json;
}

// One corrupt payload must not stop the pull at this change for good: a payload that does not
// decode to an object shows as an empty object.
Json changedFieldsJson(const QString& stored)
{
    // The last argument turns parse exceptions off: malformed text gives a discarded value, for
    // which is_object() is false. Valid JSON of another kind fails the same test, so the text
    // [1,2] also ends as {}.
    Json parsed = Json::parse(stored.toStdString(), nullptr, false);
    return parsed.is_object() ? parsed : Json::object();
}

Json mutationJson(const PendingMutation& mutation)
{
    Json json = Json::object();
    json["clientMutationId"] = mutation.clientMutationId.toStdString();
    json["operation"] = enumName(mutation.operation).toStdString();
    json["status"] = enumName(mutation.status).toStdString();
    json["baseRowVersion"] = optionalJson(mutation.baseRowVersion);
    json["dependencyMutationId"] = optionalJson(mutation.dependencyMutationId);
    json["localEnqueueSeq"] = mutation.localEnqueueSeq;
    json["changedFields"] = changedFieldsJson(mutation.changedFieldsJson);
    json["lastErrorCode"] = optionalJson(mutation.lastErrorCode);
    json["lastErrorMessage"] = optionalJson(mutation.lastErrorMessage);
    return json;
}

} // namespace

QString PullConflictLocalSnapshot::build(SqliteConnection& connection, SyncEntityType entityType,
                                         const QString& entityId, const std::optional<EntitySyncMeta>& meta,
                                         const std::vector<PendingMutation>& pending)
{
    Json snapshot = Json::object();
    // For other entity types the key is left out, not set to false, so a reader has to take its
    // absence as "no".
    if (entityType == SyncEntityType::conversation || entityType == SyncEntityType::dialog) {
        snapshot["autoForkFallbackRepair"] = true;
    }
    snapshot["entity"] = entityJson(connection, entityType, entityId);
    snapshot["metadata"] = metadataJson(meta);
    Json mutations = Json::array();
    // The mutations keep the order of the caller's list, and an empty list gives an empty array,
    // not null.
    for (const PendingMutation& mutation : pending) {
        mutations.push_back(mutationJson(mutation));
    }
    snapshot["pendingMutations"] = std::move(mutations);
    return QString::fromStdString(snapshot.dump());
}

} // namespace quillory
