/*
 * Turns an acceptance into its JSON body, writing keys in a fixed order because the ordered JSON
 * type keeps insertion order.
 */
#include "domain/models/legal_acceptance_payload.h"

namespace quillory {

nlohmann::ordered_json LegalAcceptancePayload::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["termsVersion"] = termsVersion.toStdString();
    json["privacyVersion"] = privacyVersion.toStdString();
    json["termsDocumentHash"] = termsDocumentHash.toStdString();
    json["privacyDocumentHash"] = privacyDocumentHash.toStdString();
    json["acceptanceTextHash"] = acceptanceTextHash.toStdString();
    // An absent value is first turned into empty text, so one check leaves out both absent and
    // blank values; what is written is the trimmed text.
    const auto optionalKey = [&json](const char* key, const std::optional<QString>& value) {
        const QString trimmed = value.value_or(QString()).trimmed();
        if (!trimmed.isEmpty()) {
            json[key] = trimmed.toStdString();
        }
    };
    optionalKey("appVersion", appVersion);
    optionalKey("platform", platform);
    optionalKey("locale", locale);
    return json;
}

} // namespace quillory
