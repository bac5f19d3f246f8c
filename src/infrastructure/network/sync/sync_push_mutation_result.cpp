/*
 * Reads the server's answers to a batch of mutations. The envelope is checked first, then each
 * entry is confirmed to be an object and handed to fromJson, which maps its status name and reads
 * the other fields. One rejected entry throws away the whole list.
 */
#include "infrastructure/network/sync/sync_push_mutation_result.h"

#include "infrastructure/network/sync/sync_wire_fields.h"
#include "infrastructure/network/sync/sync_wire_reader.h"

namespace quillory {

using namespace sync_wire;

// Has no object check of its own; listFromResponse makes it before calling.
SyncPushMutationResult SyncPushMutationResult::fromJson(nlohmann::ordered_json json)
{
    const SyncWireFields fields(json, "sync push");
    SyncPushMutationResult result;
    const Json* status = member(json, "status");
    if (!status || !status->is_string()) {
        fields.reject("status", "a string");
    }
    // Names match exactly, case included, and an unknown status is rejected, so a new one must be
    // added here before it can be read.
    const std::string& statusName = status->get_ref<const std::string&>();
    if (statusName == "success") {
        result.status = SyncPushMutationResultStatus::success;
    } else if (statusName == "retryableFailure") {
        result.status = SyncPushMutationResultStatus::retryableFailure;
    } else if (statusName == "permanentFailure") {
        result.status = SyncPushMutationResultStatus::permanentFailure;
    } else {
        reject(QStringLiteral("Unsupported sync push result status: ") + toQString(*status));
    }
    result.clientMutationId = fields.string("clientMutationId");
    result.resolvedRowVersion = fields.optionalInteger("resolvedRowVersion");
    result.retryAfterAt = fields.optionalInteger("retryAfterAt");
    result.errorCode = fields.optionalString("errorCode");
    result.errorMessage = fields.optionalString("errorMessage");
    // A missing or non-object snapshot leaves the field empty without an error.
    if (Json* snapshot = member(json, "remoteSnapshot"); snapshot && snapshot->is_object()) {
        result.remoteSnapshot = std::move(*snapshot);
    }
    return result;
}

std::vector<SyncPushMutationResult> SyncPushMutationResult::listFromResponse(nlohmann::ordered_json body,
                                                                             const char* notAnObjectMessage,
                                                                             const char* noResultsMessage)
{
    if (!body.is_object()) {
        reject(notAnObjectMessage);
    }
    Json* results = member(body, "results");
    if (!results || !results->is_array()) {
        reject(noResultsMessage);
    }
    std::vector<SyncPushMutationResult> list;
    list.reserve(results->size());
    // Results keep the response's order; nothing here pairs them with the mutations sent or looks
    // for repeated ids.
    for (Json& element : *results) {
        if (!element.is_object()) {
            reject("sync push response results must contain JSON objects.");
        }
        list.push_back(fromJson(std::move(element)));
    }
    return list;
}

} // namespace quillory
