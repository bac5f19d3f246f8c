/*
 * Decodes the changed fields an outbox row stores as JSON text, brings them into the form a push
 * sends and joins them with the row's identity and versions in one request. build does both steps
 * in that order. The normalization works on its own copy of the fields, so the row itself stays as
 * it was recorded.
 */
#include "application/services/sync/sync_push_request_builder.h"

#include "application/services/sync/conflict_source_device_name.h"
#include "core/quillory_error.h"
#include "infrastructure/database/app_schema.h"

#include <array>

namespace quillory {
namespace {

const std::array<const char*, 6> conflictKeys = {"conflictGroupId",        "conflictOriginConversationId",
                                                 "conflictSourceDeviceId", "conflictSourceDeviceName",
                                                 "conflictCreatedAt",      "conflictReason"};

nlohmann::ordered_json decodeChangedFields(const QString& text)
{
    nlohmann::ordered_json decoded;
    try {
        decoded = nlohmann::ordered_json::parse(text.toStdString());
    } catch (const nlohmann::json::parse_error& error) {
        // The parser's error is rethrown as FormatError, so text that is not JSON and JSON that is
        // not an object reach the caller as the same type.
        throw FormatError(QString::fromUtf8(error.what()));
    }
    if (!decoded.is_object()) {
        throw FormatError(SyncPushRequestBuilder::notAnObjectMessage);
    }
    return decoded;
}

bool carriesConflictCopy(const nlohmann::ordered_json& fields)
{
    // One key with a value other than null is enough; keys that are present but null do not make a
    // copy.
    for (const char* key : conflictKeys) {
        const auto found = fields.find(key);
        if (found != fields.end() && !found->is_null()) {
            return true;
        }
    }
    return false;
}

} // namespace

SyncPushMutationRequest SyncPushRequestBuilder::build(const PendingMutation& mutation, const QString& accountId,
                                                      const QString& deviceId)
{
    return {.clientMutationId = mutation.clientMutationId,
            .accountId = mutation.accountId.value_or(accountId),
            .deviceId = mutation.deviceId.value_or(deviceId),
            .entityType = mutation.entityType,
            .entityId = mutation.entityId,
            .operation = mutation.operation,
            .changedFields = normalizedChangedFields(mutation.entityType, mutation.operation,
                                                     decodeChangedFields(mutation.changedFieldsJson)),
            .baseRowVersion = mutation.baseRowVersion,
            .dependencyMutationId = mutation.dependencyMutationId,
            .localEnqueueSeq = mutation.localEnqueueSeq};
}

nlohmann::ordered_json SyncPushRequestBuilder::normalizedChangedFields(SyncEntityType entityType,
                                                                       PendingMutationOperation operation,
                                                                       nlohmann::ordered_json changedFields)
{
    if (entityType != SyncEntityType::conversation) {
        return changedFields;
    }
    const auto project = changedFields.find("projectId");
    if (project != changedFields.end() && project->is_string() &&
        project->get<std::string>() == AppSchema::defaultProjectId.toStdString()) {
        *project = nullptr;
    }
    // A copy's device name goes out as the copy itself stores it.
    const auto deviceName = changedFields.find("conflictSourceDeviceName");
    // A name that is not a string, or of which normalizing leaves nothing, becomes null. This has
    // to come before the copy check below, which then no longer counts that name as a sign of a
    // copy.
    if (deviceName != changedFields.end()) {
        std::optional<QString> normalized;
        if (deviceName->is_string()) {
            normalized = normalizeConflictSourceDeviceName(QString::fromStdString(deviceName->get<std::string>()));
        }
        *deviceName = normalized ? nlohmann::ordered_json(normalized->toStdString()) : nlohmann::ordered_json(nullptr);
    }
    if (operation == PendingMutationOperation::create && carriesConflictCopy(changedFields)) {
        return changedFields;
    }
    // An update holding a title and a conflictGroupId keeps the title and loses the group id. A
    // create whose conflict keys are all null loses them as well; erasing an absent key does
    // nothing.
    for (const char* key : conflictKeys) {
        changedFields.erase(key);
    }
    return changedFields;
}

} // namespace quillory
