#pragma once

#include "application/services/account/auth_stored_session.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

struct AuthSessionPayload;

// The live session: what the store keeps plus the access token, which is absent after a restore
// from storage until the first refresh.
struct AuthRuntimeSession {
    QString refreshToken;
    std::optional<QString> accessToken;
    std::optional<QDateTime> accessTokenExpiresAt;
    std::optional<QDateTime> refreshTokenExpiresAt;
    nlohmann::ordered_json user = nlohmann::ordered_json::object();
    nlohmann::ordered_json account = nlohmann::ordered_json::object();
    nlohmann::ordered_json device = nlohmann::ordered_json::object();

    static AuthRuntimeSession fromPayload(const AuthSessionPayload& payload);
    static AuthRuntimeSession fromStoredSession(const AuthStoredSession& stored);
    AuthStoredSession toStoredSession() const;

    // Each the trimmed text of a member that is not blank, else none.
    std::optional<QString> userId() const;
    std::optional<QString> userEmail() const;
    std::optional<QString> displayName() const;
    std::optional<QString> accountId() const;
    std::optional<QString> accountName() const;
    std::optional<QString> deviceRecordId() const;
    std::optional<QString> clientDeviceId() const;
};

} // namespace quillory
