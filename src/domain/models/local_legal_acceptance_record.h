#pragma once

#include "domain/models/legal_acceptance_payload.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillory {

// Whether the account service has confirmed an acceptance recorded on this device.
enum class LocalLegalAcceptanceSyncStatus { pending, sent };

// The legal documents accepted on this device, kept until the server has them and as long as they
// stay current. It belongs to the device, not to an account.
struct LocalLegalAcceptanceRecord {
    LegalAcceptancePayload acceptance;
    // The sentence the user agreed to; empty when a stored record had none.
    QString acceptanceText;
    QDateTime acceptedAt;
    LocalLegalAcceptanceSyncStatus syncStatus = LocalLegalAcceptanceSyncStatus::pending;
    std::optional<QDateTime> sentAt;
    // "registration", "legalGate" or "workspaceLegalGate", as the caller passed it.
    std::optional<QString> source;

    bool operator==(const LocalLegalAcceptanceRecord&) const = default;

    LocalLegalAcceptanceRecord copyWith(LocalLegalAcceptanceSyncStatus status, std::optional<QDateTime> sent) const
    {
        LocalLegalAcceptanceRecord copy = *this;
        copy.syncStatus = status;
        copy.sentAt = std::move(sent);
        return copy;
    }

    // The same documents and sentence: versions and the three digests equal, exactly. Locale,
    // platform, app version, status and times take no part.
    bool matches(const LegalAcceptancePayload& payload) const
    {
        return acceptance.termsVersion == payload.termsVersion && acceptance.privacyVersion == payload.privacyVersion &&
               acceptance.termsDocumentHash == payload.termsDocumentHash &&
               acceptance.privacyDocumentHash == payload.privacyDocumentHash &&
               acceptance.acceptanceTextHash == payload.acceptanceTextHash;
    }
};

} // namespace quillory
