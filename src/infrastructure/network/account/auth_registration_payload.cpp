/*
 * Turns the decoded registration answer into a typed value through the shared readers, which trim
 * both strings and refuse blank ones.
 */
#include "infrastructure/network/account/auth_registration_payload.h"

#include "infrastructure/network/account/auth_session_models.h"

namespace quillory {

AuthRegistrationPayload AuthRegistrationPayload::fromJson(const nlohmann::ordered_json& json)
{
    AuthRegistrationPayload payload;
    payload.status = auth_json::requiredString(json, "status");
    payload.email = auth_json::requiredString(json, "email");
    return payload;
}

} // namespace quillory
