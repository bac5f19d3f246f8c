#pragma once

#include "infrastructure/preferences/local_legal_acceptance_store.h"

#include <QString>

namespace quillory {

class PreferenceStore;

// The legal acceptance record as one JSON text under "legal_acceptance.local_record". A text that
// is not a readable record (no JSON object, no parsable "acceptedAt", a required payload key
// missing or blank) reads as no record, so the user is simply asked again.
class SharedPreferencesLocalLegalAcceptanceStore final : public LocalLegalAcceptanceStore {
public:
    static inline const QString key = QStringLiteral("legal_acceptance.local_record");

    explicit SharedPreferencesLocalLegalAcceptanceStore(PreferenceStore& preferences);

    std::optional<LocalLegalAcceptanceRecord> read() const override;
    void write(const LocalLegalAcceptanceRecord& record) override;
    void clear() override;

    static std::optional<LocalLegalAcceptanceRecord> decode(const QString& text);
    static QString encode(const LocalLegalAcceptanceRecord& record);

private:
    PreferenceStore& preferences_;
};

} // namespace quillory
