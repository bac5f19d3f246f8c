#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

// What is kept of a signed-in session between runs: the refresh token (in the secure store), its
// and the access token's expiry, and the user, account and device objects as the account service
// returned them.
struct AuthStoredSession {
    QString refreshToken;
    std::optional<QDateTime> accessTokenExpiresAt;
    std::optional<QDateTime> refreshTokenExpiresAt;
    nlohmann::ordered_json user = nlohmann::ordered_json::object();
    nlohmann::ordered_json account = nlohmann::ordered_json::object();
    nlohmann::ordered_json device = nlohmann::ordered_json::object();

    bool operator==(const AuthStoredSession&) const = default;

    // The session without its refresh token, as kept in the preferences: both expiries (ISO-8601
    // UTC with milliseconds and a trailing Z, or null; the keys are always written), then the user,
    // account and device objects.
    nlohmann::ordered_json toMetadataJson() const;
    // Reads what toMetadataJson wrote: expiries as seconds, milliseconds or ISO text (blank or
    // unreadable text is unknown); the three objects are required (FormatError "Expected "user" to
    // be a JSON object." and the like).
    static AuthStoredSession fromMetadataJson(const nlohmann::ordered_json& metadata, const QString& refreshToken);
};

} // namespace quillory
