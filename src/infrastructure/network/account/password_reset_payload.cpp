/*
 * Reads the answer to a password reset request from JSON; a status is demanded, while the retry
 * delay lands in an optional field.
 */
#include "infrastructure/network/account/password_reset_payload.h"

#include "infrastructure/network/account/auth_session_models.h"

namespace quillory {

PasswordResetPayload PasswordResetPayload::fromJson(const nlohmann::ordered_json& json)
{
    PasswordResetPayload payload;
    payload.status = auth_json::requiredString(json, "status");
    payload.retryAfterSeconds = auth_json::intFromMap(json, "retryAfterSeconds");
    return payload;
}

} // namespace quillory
