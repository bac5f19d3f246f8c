/*
 * Keeps one acceptance record as JSON text inside a single string preference: write encodes and
 * stores it, read fetches and decodes it. Decoding yields no record unless the acceptance time and
 * the five required acceptance fields are usable, while damage to the remaining fields only falls
 * back to a default or to absent. Times are written as UTC text and converted to UTC when read.
 */
#include "infrastructure/preferences/shared_preferences_local_legal_acceptance_store.h"

#include "infrastructure/preferences/preference_store.h"

#include <nlohmann/json.hpp>

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;

// A missing key, null, another type and blank text all read as absent; " 1.2 " comes back as
// "1.2".
std::optional<QString> stringValue(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    const QString trimmed = QString::fromStdString(found->get<std::string>()).trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

// Tries the format with milliseconds first, then the plain one. An offset is honoured, so 12:00 at
// +02:00 becomes 10:00 UTC, while text without one is taken as local time before the conversion.
std::optional<QDateTime> parseDateTime(const QString& text)
{
    QDateTime parsed = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        parsed = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    }
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    return parsed.toUTC();
}

// Any JSON value as text: a string as it is, anything else as its JSON form.
QString asText(const Json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
}

std::optional<LegalAcceptancePayload> decodeAcceptance(const Json& json)
{
    LegalAcceptancePayload payload;
    // Pairs each JSON name with the payload field it fills, so a new required field needs only a
    // row here; the first one absent or blank rejects the whole payload.
    const std::pair<const char*, QString*> required[] = {
        {"termsVersion", &payload.termsVersion},
        {"privacyVersion", &payload.privacyVersion},
        {"termsDocumentHash", &payload.termsDocumentHash},
        {"privacyDocumentHash", &payload.privacyDocumentHash},
        {"acceptanceTextHash", &payload.acceptanceTextHash},
    };
    for (const auto& [name, field] : required) {
        std::optional<QString> value = stringValue(json, name);
        if (!value) {
            return std::nullopt;
        }
        *field = *value;
    }
    // These may be absent without rejecting the payload.
    payload.appVersion = stringValue(json, "appVersion");
    payload.platform = stringValue(json, "platform");
    payload.locale = stringValue(json, "locale");
    return payload;
}

QString isoUtc(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

SharedPreferencesLocalLegalAcceptanceStore::SharedPreferencesLocalLegalAcceptanceStore(PreferenceStore& preferences)
    : preferences_(preferences)
{
}

// Stored text that is damaged gives none instead of throwing, since the parser runs with
// exceptions off.
std::optional<LocalLegalAcceptanceRecord> SharedPreferencesLocalLegalAcceptanceStore::decode(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    const Json json = Json::parse(text.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return std::nullopt;
    }
    const auto acceptance = json.find("acceptance");
    const auto acceptedAt = json.find("acceptedAt");
    if (acceptance == json.end() || !acceptance->is_object() || acceptedAt == json.end()) {
        return std::nullopt;
    }
    // asText accepts any JSON type, so the date parser makes the decision: a null becomes the text
    // "null" and is rejected.
    const std::optional<QDateTime> accepted = parseDateTime(asText(*acceptedAt));
    if (!accepted) {
        return std::nullopt;
    }
    std::optional<LegalAcceptancePayload> payload = decodeAcceptance(*acceptance);
    if (!payload) {
        return std::nullopt;
    }
    LocalLegalAcceptanceRecord record;
    record.acceptance = std::move(*payload);
    // A missing text does not void the acceptance; it reads as an empty string.
    record.acceptanceText = stringValue(json, "acceptanceText").value_or(QString());
    record.acceptedAt = *accepted;
    const auto status = json.find("syncStatus");
    // Only the exact text "sent" counts; a missing, mistyped or unknown status reads as pending.
    record.syncStatus = (status != json.end() && status->is_string() && status->get<std::string>() == "sent")
                            ? LocalLegalAcceptanceSyncStatus::sent
                            : LocalLegalAcceptanceSyncStatus::pending;
    if (const std::optional<QString> sent = stringValue(json, "sentAt")) {
        // An unparsable time leaves sentAt empty and keeps the record, even when the status is
        // sent.
        record.sentAt = parseDateTime(*sent);
    }
    record.source = stringValue(json, "source");
    return record;
}

// Absent optionals are written as null, which stringValue reads back as absent, so decode restores
// them.
QString SharedPreferencesLocalLegalAcceptanceStore::encode(const LocalLegalAcceptanceRecord& record)
{
    Json json = Json::object();
    json["acceptance"] = record.acceptance.toJson();
    json["acceptanceText"] = record.acceptanceText.toStdString();
    json["acceptedAt"] = isoUtc(record.acceptedAt).toStdString();
    json["syncStatus"] = record.syncStatus == LocalLegalAcceptanceSyncStatus::sent ? "sent" : "pending";
    // Both arms must be Json for the conditional to compile; a default-constructed Json is null.
    json["sentAt"] = record.sentAt ? Json(isoUtc(*record.sentAt).toStdString()) : Json();
    json["source"] = record.source ? Json(record.source->toStdString()) : Json();
    return QString::fromStdString(json.dump());
}

std::optional<LocalLegalAcceptanceRecord> SharedPreferencesLocalLegalAcceptanceStore::read() const
{
    const std::optional<QString> text = preferences_.getString(key);
    // A value of another type under the key already reads as absent from getString, so it ends as
    // none, just like undecodable text.
    return text ? decode(*text) : std::nullopt;
}

void SharedPreferencesLocalLegalAcceptanceStore::write(const LocalLegalAcceptanceRecord& record)
{
    preferences_.setString(key, encode(record));
}

void SharedPreferencesLocalLegalAcceptanceStore::clear()
{
    // Removes this one key; the preference store's own clear would wipe every other setting too.
    preferences_.remove(key);
}

} // namespace quillory
