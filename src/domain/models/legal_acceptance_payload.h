#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

// Which documents, and which sentence, a user accepted: sent as the legal acceptance request's
// body and inside a registration.
struct LegalAcceptancePayload {
    QString termsVersion;
    QString privacyVersion;
    QString termsDocumentHash;
    QString privacyDocumentHash;
    QString acceptanceTextHash;
    std::optional<QString> appVersion;
    std::optional<QString> platform;
    std::optional<QString> locale;

    bool operator==(const LegalAcceptancePayload&) const = default;

    // The five required keys, then "appVersion", "platform" and "locale" each only when not blank
    // (trimmed).
    nlohmann::ordered_json toJson() const;
};

} // namespace quillory
