#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

// A signed-in session as login and refresh answer it.
struct AuthSessionPayload {
    QString accessToken;
    QString refreshToken;
    std::optional<QDateTime> accessTokenExpiresAt;
    std::optional<QDateTime> refreshTokenExpiresAt;
    nlohmann::ordered_json user;
    nlohmann::ordered_json account;
    nlohmann::ordered_json device;

    bool operator==(const AuthSessionPayload&) const = default;

    // Throws FormatError for a missing or mistyped required key.
    static AuthSessionPayload fromJson(const nlohmann::ordered_json& json);
};

} // namespace quillory
