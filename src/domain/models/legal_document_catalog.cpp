/*
 * Combines the catalog's fixed versions and digests with the caller's locale into an acceptance,
 * and builds the tag that such a locale can be given as.
 */
#include "domain/models/legal_document_catalog.h"

namespace quillory {

LegalAcceptancePayload LegalDocumentCatalog::acceptancePayload(const QString& locale)
{
    // The app version stays unset here, so the JSON body has no "appVersion" key unless a caller
    // fills it in.
    return LegalAcceptancePayload{.termsVersion = termsVersion,
                                  .privacyVersion = privacyVersion,
                                  .termsDocumentHash = termsDocumentHash,
                                  .privacyDocumentHash = privacyDocumentHash,
                                  .acceptanceTextHash = acceptanceTextHash,
                                  .appVersion = std::nullopt,
                                  .platform = platform,
                                  .locale = locale};
}

QString LegalDocumentCatalog::localeTag(const QLocale& locale)
{
    const QString language = QLocale::languageToCode(locale.language());
    // Without this check the tag would end in a hyphen with no territory code after it.
    if (locale.territory() == QLocale::AnyTerritory) {
        return language;
    }
    return language + QLatin1Char('-') + QLocale::territoryToCode(locale.territory());
}

} // namespace quillory
