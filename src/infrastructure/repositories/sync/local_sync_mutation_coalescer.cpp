/*
 * Decides how a new local change of an entity joins the outbox rows it already has, and builds the
 * payload or dependency of a row that gets rewritten. The decide method only names a disposition
 * and a target row; the caller carries it out with the other methods. It folds into, merges with,
 * replaces or drops a row only while that row's attemptCount is 0, since an attempted row may
 * already have reached the server.
 */
#include "infrastructure/repositories/sync/local_sync_mutation_coalescer.h"

#include "infrastructure/repositories/sync/json_format_error.h"

#include <algorithm>

namespace quillory {
namespace {

using Operation = PendingMutationOperation;
using Disposition = LocalSyncMutationDisposition;

bool isEdit(Operation operation)
{
    return operation == Operation::update || operation == Operation::setDirectConversationStatus;
}

// A create is absent because decide queues it before this test is reached.
bool mergesWithItself(Operation operation)
{
    return isEdit(operation) || operation == Operation::deleteEntity;
}

const char* const deletedAtKey = "deletedAt";

} // namespace

LocalSyncMutationDecision LocalSyncMutationCoalescer::decide(PendingMutationOperation operation,
                                                             const std::vector<PendingMutation>& activeMutations,
                                                             std::optional<qint64> knownServerRowVersion)
{
    if (operation == Operation::create) {
        return {Disposition::enqueued, std::nullopt};
    }
    if (activeMutations.empty()) {
        if (requiresBaseRowVersion(operation) && !knownServerRowVersion) {
            return {Disposition::failedMissingBaseRowVersion, std::nullopt};
        }
        return {Disposition::enqueued, std::nullopt};
    }

    // Searches from the back for the latest create, which need not be the last row. This comes
    // before the checks on the last row, so an edit reaches an unattempted create even with other
    // rows queued behind it.
    const auto lastCreate = std::find_if(activeMutations.rbegin(), activeMutations.rend(),
                                         [](const PendingMutation& row) { return row.operation == Operation::create; });
    if (lastCreate != activeMutations.rend() && lastCreate->attemptCount == 0) {
        if (isEdit(operation)) {
            return {Disposition::foldedIntoCreate, *lastCreate};
        }
        // A known server version means the server has the entity, so its delete cannot simply be
        // dropped and goes on to the rules below.
        if (operation == Operation::deleteEntity && !knownServerRowVersion) {
            return {Disposition::droppedLocalCreate, *lastCreate};
        }
    }

    const PendingMutation& last = activeMutations.back();
    // Tested before attemptCount, so a delete that was already attempted also absorbs later
    // changes.
    if (last.operation == Operation::deleteEntity && operation != Operation::deleteEntity) {
        return {Disposition::ignoredBehindDelete, last};
    }
    if (last.attemptCount == 0) {
        if (last.operation == operation && mergesWithItself(operation)) {
            return {Disposition::coalesced, last};
        }
        if (operation == Operation::deleteEntity && isEdit(last.operation)) {
            return {Disposition::replacedWithDelete, last};
        }
    }
    // Reached, for example, by an update behind an update with attemptCount 1, or by a status
    // change behind an unattempted update, as the operations differ.
    return {Disposition::blockedBehindPendingMutation, last};
}

// Stored {"a":1,"b":2} with changes {"b":3,"c":4} gives {"a":1,"b":3,"c":4}. The merge is shallow:
// a nested object is replaced whole.
nlohmann::ordered_json LocalSyncMutationCoalescer::mergeChangedFields(const PendingMutation& existing,
                                                                      const nlohmann::ordered_json& changedFields)
{
    const nlohmann::ordered_json stored = decodeChangedFields(existing);
    nlohmann::ordered_json merged = stored;
    for (const auto& [key, value] : changedFields.items()) {
        // ordered_json keeps an existing key in place on assignment and appends a new one.
        merged[key] = value;
    }
    if (existing.operation == Operation::deleteEntity && stored.contains(deletedAtKey)) {
        merged[deletedAtKey] = stored.at(deletedAtKey);
    }
    return merged;
}

nlohmann::ordered_json LocalSyncMutationCoalescer::decodeChangedFields(const PendingMutation& mutation)
{
    nlohmann::ordered_json decoded;
    try {
        decoded = nlohmann::ordered_json::parse(mutation.changedFieldsJson.toStdString());
    } catch (const nlohmann::json::parse_error&) {
        // Null is not an object, so malformed text and valid JSON of another kind end in the same
        // exception below.
        decoded = nullptr;
    }
    if (!decoded.is_object()) {
        throw JsonFormatError(QStringLiteral("pending_mutations.changed_fields_json must decode to a JSON object."),
                              mutation.changedFieldsJson);
    }
    return decoded;
}

Value<QString> LocalSyncMutationCoalescer::replacementDependency(const PendingMutation& replaced,
                                                                 const std::vector<PendingMutation>& activeMutations)
{
    if (replaced.dependencyMutationId) {
        // The sequence test keeps a row from waiting on itself or on a later one. The list holds
        // one entity's rows, so a dependency on another entity's mutation becomes null too.
        const bool earlierActive =
            std::any_of(activeMutations.begin(), activeMutations.end(), [&replaced](const PendingMutation& row) {
                return row.clientMutationId == *replaced.dependencyMutationId &&
                       row.localEnqueueSeq < replaced.localEnqueueSeq;
            });
        if (earlierActive) {
            return Value<QString>(*replaced.dependencyMutationId);
        }
    }
    return Value<QString>::null();
}

} // namespace quillory
