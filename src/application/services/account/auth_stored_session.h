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
};

} // namespace quillory
