#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace quillory {

// The body of an account deletion request.
struct AccountDeletionRequestPayload {
    QString platform = QStringLiteral("MACOS");
    // The operating system's language tag, such as en-US.
    QString locale;

    bool operator==(const AccountDeletionRequestPayload&) const = default;

    // "platform" and "locale", each only when not blank, trimmed.
    nlohmann::ordered_json toJson() const;
};

} // namespace quillory
