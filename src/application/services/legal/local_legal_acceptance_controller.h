#pragma once

#include "core/utils/clock.h"
#include "domain/models/local_legal_acceptance_record.h"

#include <optional>

namespace quillory {

class LocalLegalAcceptanceStore;

// The one owner of the device's legal acceptance record: which documents were accepted, when,
// and whether the server has confirmed it. A record of other documents stays stored but counts as
// none until a new acceptance replaces it.
class LocalLegalAcceptanceController {
public:
    LocalLegalAcceptanceController(LocalLegalAcceptanceStore& store, const Clock& clock);

    std::optional<LocalLegalAcceptanceRecord> currentRecord(const LegalAcceptancePayload& payload) const;
    bool hasCurrentAcceptance(const LegalAcceptancePayload& payload) const;
    // A new pending record of `payload` with the catalog's sentence, accepted now.
    void recordAccepted(const LegalAcceptancePayload& payload, const QString& source);
    // The current record again, sent now; nothing without a current record.
    void markSent(const LegalAcceptancePayload& payload);
    void clear();

private:
    QDateTime now() const;

    LocalLegalAcceptanceStore& store_;
    const Clock& clock_;
};

} // namespace quillory
