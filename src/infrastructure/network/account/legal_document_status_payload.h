#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

// Which legal documents are current and whether the account must accept them.
struct LegalDocumentStatusPayload {
    QString termsVersion;
    QString privacyVersion;
    QString termsDocumentHash;
    QString privacyDocumentHash;
    QString acceptanceTextHash;
    bool accepted = false;
    bool requiresAcceptance = false;
    std::optional<QDateTime> acceptedAt;

    bool operator==(const LegalDocumentStatusPayload&) const = default;

    // Throws FormatError for a missing or mistyped required key.
    static LegalDocumentStatusPayload fromJson(const nlohmann::ordered_json& json);
};

} // namespace quillory
