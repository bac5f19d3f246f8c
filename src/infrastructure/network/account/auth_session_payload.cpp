/*
 * Reads a session answer strictly where the tokens and the three objects are concerned, and
 * leniently for the two expiry times.
 */
#include "infrastructure/network/account/auth_session_payload.h"

#include "infrastructure/network/account/auth_session_models.h"

namespace quillory {

AuthSessionPayload AuthSessionPayload::fromJson(const nlohmann::ordered_json& json)
{
    AuthSessionPayload payload;
    payload.accessToken = auth_json::requiredString(json, "accessToken");
    payload.refreshToken = auth_json::requiredString(json, "refreshToken");
    // An absent or unparsable expiry leaves the field empty instead of failing the whole session,
    // so users of it must handle none.
    payload.accessTokenExpiresAt = auth_json::parseTimestamp(json, "accessTokenExpiresAt");
    payload.refreshTokenExpiresAt = auth_json::parseTimestamp(json, "refreshTokenExpiresAt");
    payload.user = auth_json::requiredObject(json, "user");
    payload.account = auth_json::requiredObject(json, "account");
    payload.device = auth_json::requiredObject(json, "device");
    return payload;
}

} // namespace quillory
