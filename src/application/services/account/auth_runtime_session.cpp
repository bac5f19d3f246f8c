/*
 * Converts a session between three shapes: the server's payload, the live object in memory and the
 * record for the store. The access token does not go into the stored shape although its expiry
 * does, so a session read back has an expiry without a token. The getters hold no fields of their
 * own; each looks into one of the three JSON objects through one tolerant lookup.
 */
#include "application/services/account/auth_runtime_session.h"

#include "infrastructure/network/account/auth_session_payload.h"

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;

// The trimmed text of the first of `names` that is a string with something in it.
std::optional<QString> textMember(const Json& object, std::initializer_list<const char*> names)
{
    if (!object.is_object()) {
        return std::nullopt;
    }
    // The order of the names is a preference, and a blank value does not end the search:
    // {"displayName": "  ", "name": " Desk "} gives "Desk".
    for (const char* name : names) {
        const auto it = object.find(name);
        // Reading a string out of a JSON number or null would throw, so an id sent as 17 counts as
        // absent.
        if (it == object.end() || !it->is_string()) {
            continue;
        }
        const QString text = QString::fromStdString(it->get<std::string>()).trimmed();
        if (!text.isEmpty()) {
            return text;
        }
    }
    return std::nullopt;
}

// Null, arrays and plain values become {}. Stored sessions do not pass through here, which is why
// textMember tests for an object itself.
Json objectOrEmpty(const Json& value)
{
    return value.is_object() ? value : Json::object();
}

} // namespace

AuthRuntimeSession AuthRuntimeSession::fromPayload(const AuthSessionPayload& payload)
{
    return AuthRuntimeSession{
        .refreshToken = payload.refreshToken,
        .accessToken = payload.accessToken,
        .accessTokenExpiresAt = payload.accessTokenExpiresAt,
        .refreshTokenExpiresAt = payload.refreshTokenExpiresAt,
        .user = objectOrEmpty(payload.user),
        .account = objectOrEmpty(payload.account),
        .device = objectOrEmpty(payload.device),
    };
}

AuthRuntimeSession AuthRuntimeSession::fromStoredSession(const AuthStoredSession& stored)
{
    return AuthRuntimeSession{
        .refreshToken = stored.refreshToken,
        .accessToken = std::nullopt,
        .accessTokenExpiresAt = stored.accessTokenExpiresAt,
        .refreshTokenExpiresAt = stored.refreshTokenExpiresAt,
        .user = stored.user,
        .account = stored.account,
        .device = stored.device,
    };
}

AuthStoredSession AuthRuntimeSession::toStoredSession() const
{
    return AuthStoredSession{
        .refreshToken = refreshToken,
        .accessTokenExpiresAt = accessTokenExpiresAt,
        .refreshTokenExpiresAt = refreshTokenExpiresAt,
        .user = user,
        .account = account,
        .device = device,
    };
}

std::optional<QString> AuthRuntimeSession::userId() const
{
    return textMember(user, {"id"});
}
std::optional<QString> AuthRuntimeSession::userEmail() const
{
    return textMember(user, {"email", "emailAddress"});
}
std::optional<QString> AuthRuntimeSession::displayName() const
{
    return textMember(user, {"displayName", "name"});
}
std::optional<QString> AuthRuntimeSession::accountId() const
{
    return textMember(account, {"id"});
}
std::optional<QString> AuthRuntimeSession::accountName() const
{
    return textMember(account, {"displayName", "name"});
}
std::optional<QString> AuthRuntimeSession::deviceRecordId() const
{
    return textMember(device, {"id"});
}
std::optional<QString> AuthRuntimeSession::clientDeviceId() const
{
    return textMember(device, {"clientDeviceId", "deviceId"});
}

} // namespace quillory
