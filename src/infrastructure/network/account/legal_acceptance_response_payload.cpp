/*
 * Maps the answer to an acceptance. The status and both versions must be present and not blank,
 * while a missing or unparsable acceptance time is simply left empty.
 */
#include "infrastructure/network/account/legal_acceptance_response_payload.h"

#include "infrastructure/network/account/auth_session_models.h"

namespace quillory {

LegalAcceptanceResponsePayload LegalAcceptanceResponsePayload::fromJson(const nlohmann::ordered_json& json)
{
    LegalAcceptanceResponsePayload payload;
    payload.status = auth_json::requiredString(json, "status");
    payload.termsVersion = auth_json::requiredString(json, "termsVersion");
    payload.privacyVersion = auth_json::requiredString(json, "privacyVersion");
    payload.acceptedAt = auth_json::parseTimestamp(json, "acceptedAt");
    return payload;
}

} // namespace quillory
