/*
 * Builds the deletion answer from the server's JSON, reading the two required strings first, so
 * that a missing one ends the read before either time is parsed.
 */
#include "infrastructure/network/account/account_deletion_request_response_payload.h"

#include "infrastructure/network/account/auth_session_models.h"

namespace quillory {

AccountDeletionRequestResponsePayload
AccountDeletionRequestResponsePayload::fromJson(const nlohmann::ordered_json& json)
{
    AccountDeletionRequestResponsePayload payload;
    payload.status = auth_json::requiredString(json, "status");
    payload.requestId = auth_json::requiredString(json, "requestId");
    payload.requestedAt = auth_json::parseTimestamp(json, "requestedAt");
    payload.dueAt = auth_json::parseTimestamp(json, "dueAt");
    return payload;
}

} // namespace quillory
