#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

// The answer to requesting or confirming a password reset.
struct PasswordResetPayload {
    QString status;
    std::optional<qint64> retryAfterSeconds;

    bool operator==(const PasswordResetPayload&) const = default;

    // Throws FormatError for a missing or mistyped required key.
    static PasswordResetPayload fromJson(const nlohmann::ordered_json& json);
};

} // namespace quillory
