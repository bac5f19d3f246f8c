#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

// The answer to confirming or resending an e-mail verification code.
struct EmailVerificationPayload {
    QString status;
    QString email;

    bool operator==(const EmailVerificationPayload&) const = default;

    // Throws FormatError for a missing or mistyped required key.
    static EmailVerificationPayload fromJson(const nlohmann::ordered_json& json);
};

} // namespace quillory
