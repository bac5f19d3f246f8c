#pragma once

#include "domain/models/legal_acceptance_payload.h"

#include <QLocale>

namespace quillory {

// The identity of the legal documents this build shows: their versions, the SHA-256 digests of
// their texts and of the acceptance sentence. The digests are fixed here when the documents are
// written (a test holds them to the texts); a new wording brings a new version and new digests.
class LegalDocumentCatalog {
public:
    static inline const QString termsVersion = QStringLiteral("terms-2026-06-22");
    static inline const QString privacyVersion = QStringLiteral("privacy-2026-06-22");
    static inline const QString termsDocumentHash =
        QStringLiteral("39ffbefffaf221a6ef923efaa6893c30fad512fa7ed941a608cdd8690503813b");
    static inline const QString privacyDocumentHash =
        QStringLiteral("f0dd6bb6733e2f446e6fb2b9d23bc84084c76cc204ecc4daa2fe792a8e976d64");
    static inline const QString acceptanceTextHash =
        QStringLiteral("9731980a4ea3086f0ee919a975aaf9a35ccdcefbf9980c7c7eb0e9ed69cc017a");
    static inline const QString acceptanceText = QStringLiteral(
        "I agree to the Terms of Use and End User License Agreement and acknowledge the Privacy Policy.");
    static inline const QString platform = QStringLiteral("MACOS");

    // The current documents as accepted under `locale` (a language tag such as en-US).
    static LegalAcceptancePayload acceptancePayload(const QString& locale);
    // The language and territory of `locale` as a tag: "en-US", or "en" without a territory.
    static QString localeTag(const QLocale& locale);
};

} // namespace quillory
