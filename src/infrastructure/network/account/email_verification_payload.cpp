/*
 * Turns the decoded verification answer into a typed value; a blank status or address is refused
 * just like a missing one.
 */
#include "infrastructure/network/account/email_verification_payload.h"

#include "infrastructure/network/account/auth_session_models.h"

namespace quillory {

EmailVerificationPayload EmailVerificationPayload::fromJson(const nlohmann::ordered_json& json)
{
    EmailVerificationPayload payload;
    payload.status = auth_json::requiredString(json, "status");
    payload.email = auth_json::requiredString(json, "email");
    return payload;
}

} // namespace quillory
