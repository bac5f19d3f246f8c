/*
 * Reads which legal documents apply and whether the account has accepted them. Versions, hashes
 * and both flags are required; only the time may be absent.
 */
#include "infrastructure/network/account/legal_document_status_payload.h"

#include "infrastructure/network/account/auth_session_models.h"

namespace quillory {

LegalDocumentStatusPayload LegalDocumentStatusPayload::fromJson(const nlohmann::ordered_json& json)
{
    LegalDocumentStatusPayload payload;
    payload.termsVersion = auth_json::requiredString(json, "termsVersion");
    payload.privacyVersion = auth_json::requiredString(json, "privacyVersion");
    payload.termsDocumentHash = auth_json::requiredString(json, "termsDocumentHash");
    payload.privacyDocumentHash = auth_json::requiredString(json, "privacyDocumentHash");
    payload.acceptanceTextHash = auth_json::requiredString(json, "acceptanceTextHash");
    // The two flags are read independently and not compared, so neither should be derived from the
    // other.
    payload.accepted = auth_json::boolFromJson(json, "accepted");
    payload.requiresAcceptance = auth_json::boolFromJson(json, "requiresAcceptance");
    payload.acceptedAt = auth_json::parseTimestamp(json, "acceptedAt");
    return payload;
}

} // namespace quillory
