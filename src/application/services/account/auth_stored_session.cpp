/*
 * Converts a session to and from the JSON object kept in the preferences. The refresh token stays
 * out of that object: writing leaves it aside, and reading is handed it separately and joins the
 * two again. Both directions spell out the same five keys, so a key renamed on one side must be
 * renamed on the other.
 */
#include "application/services/account/auth_stored_session.h"

#include "core/quillory_error.h"
#include "infrastructure/network/account/auth_session_models.h"

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;

Json expiryJson(const std::optional<QDateTime>& expiry)
{
    if (!expiry) {
        return nullptr;
    }
    return expiry->toUTC().toString(Qt::ISODateWithMs).toStdString();
}

} // namespace

Json AuthStoredSession::toMetadataJson() const
{
    Json metadata = Json::object();
    metadata["accessTokenExpiresAt"] = expiryJson(accessTokenExpiresAt);
    metadata["refreshTokenExpiresAt"] = expiryJson(refreshTokenExpiresAt);
    metadata["user"] = user;
    metadata["account"] = account;
    metadata["device"] = device;
    return metadata;
}

AuthStoredSession AuthStoredSession::fromMetadataJson(const Json& metadata, const QString& refreshToken)
{
    if (!metadata.is_object()) {
        throw FormatError(QStringLiteral("Expected a JSON object."));
    }
    // A key that yields no time leaves its expiry empty and does not fail the read, unlike the
    // three objects below.
    const auto expiry = [&](std::string_view key) {
        const auto at = auth_json::parseTimestamp(metadata, key);
        return at ? std::optional<QDateTime>(at->toUTC()) : std::nullopt;
    };
    return AuthStoredSession{
        .refreshToken = refreshToken,
        .accessTokenExpiresAt = expiry("accessTokenExpiresAt"),
        .refreshTokenExpiresAt = expiry("refreshTokenExpiresAt"),
        .user = auth_json::requiredObject(metadata, "user"),
        .account = auth_json::requiredObject(metadata, "account"),
        .device = auth_json::requiredObject(metadata, "device"),
    };
}

} // namespace quillory
