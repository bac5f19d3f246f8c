#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

// The answer to accepting the legal documents.
struct LegalAcceptanceResponsePayload {
    QString status;
    QString termsVersion;
    QString privacyVersion;
    std::optional<QDateTime> acceptedAt;

    bool operator==(const LegalAcceptanceResponsePayload&) const = default;

    // Throws FormatError for a missing or mistyped required key.
    static LegalAcceptanceResponsePayload fromJson(const nlohmann::ordered_json& json);
};

} // namespace quillory
