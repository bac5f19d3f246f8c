#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

// The answer to an account deletion request.
struct AccountDeletionRequestResponsePayload {
    QString status;
    QString requestId;
    std::optional<QDateTime> requestedAt;
    std::optional<QDateTime> dueAt;

    bool operator==(const AccountDeletionRequestResponsePayload&) const = default;

    // Throws FormatError for a missing or mistyped required key.
    static AccountDeletionRequestResponsePayload fromJson(const nlohmann::ordered_json& json);
};

} // namespace quillory
