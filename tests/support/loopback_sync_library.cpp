/*
 * Keeps one account's cloud library in memory and answers pushes, pulls, state queries and
 * restores on it. A mutation passes through a chain of checks, changes its entity and appends a
 * commit to the feed of the generation it was sent to; pulls read the active generation's feed
 * back in pages. A restore fills a second generation through the same mutation code, and
 * completing it puts that generation in place of the active one. Both generations draw commit ids
 * from one counter, so ids within a feed ascend but may have gaps.
 */
#include "support/loopback_sync_library.h"

#include "support/loopback_json_fields.h"

#include <QStringList>

#include <algorithm>

namespace quillory::testing {
namespace {

using Json = LoopbackSyncLibrary::Json;

// Names match exactly, case included. None contains a colon, which deleteEverything needs in order
// to split an entity key at its first colon.
const QSet<QString>& entityTypes()
{
    static const QSet<QString> types = {QStringLiteral("project"), QStringLiteral("conversation"),
                                        QStringLiteral("dialog"),  QStringLiteral("dialogVersion"),
                                        QStringLiteral("tag"),     QStringLiteral("dialogTagLink"),
                                        QStringLiteral("snippet"), QStringLiteral("attachment")};
    return types;
}

// Operations that must name the row version they were made against.
bool isGuarded(const QString& operation)
{
    // The remaining operations go through without a version check, so the last writer wins and a
    // base version they name is ignored.
    return operation == QStringLiteral("update") || operation == QStringLiteral("deleteEntity") ||
           operation == QStringLiteral("setDirectConversationStatus");
}

bool isKnownOperation(const QString& operation)
{
    static const QSet<QString> operations = {QStringLiteral("create"),
                                             QStringLiteral("update"),
                                             QStringLiteral("deleteEntity"),
                                             QStringLiteral("upsert"),
                                             QStringLiteral("addLink"),
                                             QStringLiteral("removeLink"),
                                             QStringLiteral("createDialogVersion"),
                                             QStringLiteral("setDirectConversationStatus")};
    return operations.contains(operation);
}

Json result(const QString& clientMutationId, const char* status)
{
    Json json = Json::object();
    json["clientMutationId"] = clientMutationId.toStdString();
    json["status"] = status;
    return json;
}

// A result with the two error keys added; callers put further keys, such as the retry time or the
// remote snapshot, on the object they get back.
Json failure(const QString& clientMutationId, const char* status, const char* code, const char* message)
{
    Json json = result(clientMutationId, status);
    json["errorCode"] = code;
    json["errorMessage"] = message;
    return json;
}

} // namespace

LoopbackSyncLibrary::LoopbackSyncLibrary(QString generationId)
{
    active_.id = std::move(generationId);
}

// Mutations run one after another against the same generation, so a later one sees the effects of
// an earlier one in the same request. A refused mutation doesn't stop those behind it or undo
// those before it. Anything but an array yields an empty result list.
Json LoopbackSyncLibrary::applyMutations(Generation& generation, const Json& mutations, qint64 now)
{
    Json results = Json::array();
    if (mutations.is_array()) {
        for (const Json& mutation : mutations) {
            results.push_back(applyOne(generation, mutation, now));
        }
    }
    return results;
}

Json LoopbackSyncLibrary::applyOne(Generation& generation, const Json& mutation, qint64 now)
{
    // This lookup has to come before the version check. An update with base 3 moves the row to 4;
    // sent again with base 3, it would otherwise be refused as stale although it had succeeded.
    const QString id = textField(mutation, "clientMutationId");
    if (const auto applied = generation.applied.constFind(id); applied != generation.applied.cend()) {
        // A mutation sent again (its answer was lost) gets the answer it got the first time.
        Json again = result(id, "success");
        again["resolvedRowVersion"] = *applied;
        return again;
    }
    const QString type = textField(mutation, "entityType");
    const QString entityId = textField(mutation, "entityId");
    const QString operation = textField(mutation, "operation");
    // Checked before anything is looked up or stored, so an unknown type or an empty id leaves no
    // entity behind.
    if (!entityTypes().contains(type) || !isKnownOperation(operation) || entityId.isEmpty()) {
        return failure(id, "permanentFailure", "unsupported_operation", "The server does not support this change.");
    }
    const QString dependency = textField(mutation, "dependencyMutationId");
    // The dependency must have succeeded in this same generation; one earlier in the same push
    // counts, since ids are recorded as the loop goes. A dependency that was refused is not
    // recorded, so its dependents keep getting this answer.
    if (!dependency.isEmpty() && !generation.applied.contains(dependency)) {
        Json retry = failure(id, "retryableFailure", "dependency_not_applied",
                             "The change it depends on has not reached the server yet.");
        // Times are in milliseconds, so the client is asked to wait 30 seconds.
        retry["retryAfterAt"] = now + 30'000;
        return retry;
    }
    const QString key = entityKey(type, entityId);
    const auto existing = generation.entities.find(key);
    // A tombstone stays in the hash but counts as absent here: it can be created again, while an
    // update or a second delete under a new mutation id gets "entity_not_found".
    const bool exists = existing != generation.entities.end() && !existing->deletedAt;
    const std::optional<qint64> base = integerField(mutation, "baseRowVersion");

    if (operation == QStringLiteral("create") && exists) {
        return failure(id, "permanentFailure", "entity_already_exists", "The entity already exists on the server.");
    }
    if (isGuarded(operation)) {
        if (!base) {
            return failure(id, "permanentFailure", "missing_base_row_version",
                           "The change names no row version of the entity.");
        }
        if (!exists) {
            return failure(id, "permanentFailure", "entity_not_found", "The entity does not exist on the server.");
        }
        // The base must equal the current version exactly; a higher one is refused too. With the
        // row at 5, a base of 4 gets back version 5 and the current snapshot, which gives the
        // client what it needs to merge and try again.
        if (*base != existing->rowVersion) {
            Json stale = failure(id, "permanentFailure", "stale_row_version",
                                 "The entity changed on the server since this change was made.");
            stale["resolvedRowVersion"] = existing->rowVersion;
            stale["remoteSnapshot"] = existing->snapshot;
            return stale;
        }
    }

    // A deleted entity created again starts afresh but keeps counting its row versions.
    const qint64 previousVersion = existing != generation.entities.end() ? existing->rowVersion : 0;
    Entity& entity = generation.entities[key];
    // Applies to new entities and to tombstones alike, whichever unguarded operation brings them
    // back. A row deleted at version 3 returns at version 4 with an empty snapshot and no deletion
    // time.
    if (!exists) {
        entity = Entity{};
        entity.rowVersion = previousVersion;
    }
    entity.rowVersion += 1;
    const auto fields = mutation.find("changedFields");
    // The snapshot is left as it was, so the tombstone's commit still carries the last contents.
    if (operation == QStringLiteral("deleteEntity")) {
        entity.deletedAt = now;
    } else if (fields != mutation.end() && fields->is_object()) {
        // The merge is by top-level key: keys not named keep their values, and a nested object is
        // replaced whole.
        for (auto field = fields->begin(); field != fields->end(); ++field) {
            entity.snapshot[field.key()] = field.value();
        }
        // A real service keeps its own row times for entities whose changes carry none (projects,
        // snippets): every snapshot it sends has both.
        if (!entity.snapshot.contains("createdAt")) {
            entity.snapshot["createdAt"] = now;
        }
        // Looks at the change and not at the snapshot, since the snapshot may hold the time of an
        // earlier change, which would then never move on. The creation time above is looked up in
        // the snapshot, so that it stays what it first was.
        if (!fields->contains("updatedAt")) {
            entity.snapshot["updatedAt"] = now;
        }
    }
    commit(generation, type, entityId, operation, entity, textField(mutation, "deviceId"), now);
    // Only successes are recorded. A refused mutation sent again under the same id is judged
    // afresh, so a retryable one can succeed later.
    generation.applied.insert(id, entity.rowVersion);
    Json success = result(id, "success");
    success["resolvedRowVersion"] = entity.rowVersion;
    return success;
}

// Call it after the entity has its new version and contents: the commit copies them, so earlier
// commits keep the snapshot of their own time when the entity changes again.
void LoopbackSyncLibrary::commit(Generation& generation, const QString& type, const QString& entityId,
                                 const QString& operation, const Entity& entity, const QString& deviceId, qint64 now)
{
    generation.commits.push_back(Commit{.commitId = nextCommitId_++,
                                        .entityType = type,
                                        .entityId = entityId,
                                        .operation = operation,
                                        .rowVersion = entity.rowVersion,
                                        .deletedAt = entity.deletedAt,
                                        .snapshot = entity.snapshot,
                                        .originDeviceId = deviceId,
                                        .committedAt = now});
    everHadCommits_ = true;
}

void LoopbackSyncLibrary::deleteEverything(qint64 now, const QString& deviceId)
{
    // In the order of their keys, so that a test sees the same feed every time.
    QStringList keys = active_.entities.keys();
    keys.sort();
    for (const QString& key : keys) {
        Entity& entity = active_.entities[key];
        if (entity.deletedAt) {
            continue;
        }
        entity.rowVersion += 1;
        entity.deletedAt = now;
        // The first colon ends the type, so an entity id that contains colons comes through whole.
        const qsizetype colon = key.indexOf(QLatin1Char(':'));
        commit(active_, key.left(colon), key.mid(colon + 1), QStringLiteral("deleteEntity"), entity, deviceId, now);
    }
}

// With commits 1 to 5, a pull after 2 with limit 2 returns 3 and 4, a next id of 4 and more to
// come; the pull after 4 returns 5 and ends. When nothing is new the next id is the one passed in,
// so the client's position never falls back. The limit should be at least 1, or a page could
// promise more without advancing.
Json LoopbackSyncLibrary::pull(qint64 afterCommitId, qint64 limit) const
{
    Json changes = Json::array();
    qint64 next = afterCommitId;
    bool hasMore = false;
    for (const Commit& commit : active_.commits) {
        if (commit.commitId <= afterCommitId) {
            continue;
        }
        // Tested only once another matching commit is at hand, so a page that is exactly full at
        // the end of the feed doesn't claim there is more.
        if (static_cast<qint64>(changes.size()) >= limit) {
            hasMore = true;
            break;
        }
        Json change = Json::object();
        change["commitId"] = commit.commitId;
        change["entityType"] = commit.entityType.toStdString();
        change["entityId"] = commit.entityId.toStdString();
        change["operation"] = commit.operation.toStdString();
        change["rowVersion"] = commit.rowVersion;
        change["deletedAt"] = commit.deletedAt ? Json(*commit.deletedAt) : Json();
        change["snapshot"] = commit.snapshot;
        change["originClientDeviceId"] =
            commit.originDeviceId.isEmpty() ? Json() : Json(commit.originDeviceId.toStdString());
        change["committedAt"] = commit.committedAt;
        changes.push_back(std::move(change));
        next = commit.commitId;
    }
    Json page = Json::object();
    page["changes"] = std::move(changes);
    page["nextCommitId"] = next;
    page["hasMore"] = hasMore;
    return page;
}

Json LoopbackSyncLibrary::state(const std::optional<QString>& clientGenerationId) const
{
    Json restore = Json::object();
    restore["status"] = restoreInProgress() ? "IN_PROGRESS" : (restore_ ? "COMPLETED" : "NONE");
    restore["restoreId"] = restore_ ? Json(restore_->restoreId.toStdString()) : Json();
    restore["initiatingDeviceId"] = restore_ ? Json(restore_->initiatingDeviceId.toStdString()) : Json();

    Json json = Json::object();
    json["syncProtocolVersion"] = 2;
    json["activeGenerationId"] = active_.id.toStdString();
    json["latestCommitId"] = active_.commits.empty() ? Json() : Json(active_.commits.back().commitId);
    json["isPristine"] = active_.commits.empty();
    // Unlike the pristine flag, this one never goes back to false: it stays true when a restore
    // with an empty baseline replaces the library.
    json["hasCloudHistory"] = everHadCommits_;
    json["visibleCounts"] = visibleCounts(active_);
    json["restore"] = restore;
    // A running restore outranks a generation mismatch, since the active generation is about to
    // change. A client that names no generation is not told to adopt one.
    json["requiredAction"] = restoreInProgress()                                       ? "wait_or_reset"
                             : clientGenerationId && *clientGenerationId != active_.id ? "adopt_cloud_generation"
                                                                                       : "none";
    return json;
}

Json LoopbackSyncLibrary::visibleCounts(const Generation& generation)
{
    Json counts = Json::object();
    for (const auto& [type, key] : {std::pair{"project", "projects"}, std::pair{"conversation", "conversations"},
                                    std::pair{"dialog", "dialogs"}, std::pair{"snippet", "snippets"}}) {
        // The colon keeps "dialog" from also counting the keys of "dialogVersion" and
        // "dialogTagLink".
        const QString prefix = QString::fromLatin1(type) + QLatin1Char(':');
        qint64 visible = 0;
        for (auto entity = generation.entities.cbegin(); entity != generation.entities.cend(); ++entity) {
            if (!entity->deletedAt && entity.key().startsWith(prefix)) {
                ++visible;
            }
        }
        counts[key] = visible;
    }
    return counts;
}

const LoopbackSyncLibrary::Restore& LoopbackSyncLibrary::startRestore(const QString& clientRestoreId,
                                                                      const QString& deviceId, QString restoreId,
                                                                      QString generationId)
{
    // The restore and generation ids stay as they were and the ids passed in go unused. The
    // applied ids must go along with the entities, or the mutations uploaded again would be
    // answered as done without storing anything.
    if (restoreInProgress() && restore_->clientRestoreId == clientRestoreId) {
        // The client starts a restore again when it lost track of its baseline (a run cut short
        // mid-upload): it uploads the whole library afresh, so what arrived before is dropped.
        restore_->next.entities.clear();
        restore_->next.commits.clear();
        restore_->next.applied.clear();
        return *restore_;
    }
    // Reached for a different client restore id, which discards a restore still running, and for
    // the same id once its restore has completed. The returned reference shows the new restore
    // from then on.
    Restore started;
    started.restoreId = std::move(restoreId);
    started.clientRestoreId = clientRestoreId;
    started.initiatingDeviceId = deviceId;
    started.next.id = std::move(generationId);
    restore_ = std::move(started);
    return *restore_;
}

// Finds a completed restore too, so the caller has to check `completed` before writing to it.
LoopbackSyncLibrary::Restore* LoopbackSyncLibrary::restoreWithId(const QString& restoreId)
{
    return restore_ && restore_->restoreId == restoreId ? &*restore_ : nullptr;
}

void LoopbackSyncLibrary::completeRestore()
{
    if (!restoreInProgress()) {
        return;
    }
    // The old generation goes with its feed, tombstones and applied mutation ids. The restore
    // itself is kept, so that state() can go on reporting it as completed.
    active_ = restore_->next;
    restore_->completed = true;
}

} // namespace quillory::testing
