#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

// The answer to a registration.
struct AuthRegistrationPayload {
    QString status;
    QString email;

    bool operator==(const AuthRegistrationPayload&) const = default;

    // Throws FormatError for a missing or mistyped required key.
    static AuthRegistrationPayload fromJson(const nlohmann::ordered_json& json);
};

} // namespace quillory
