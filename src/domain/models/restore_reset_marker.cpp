/*
 * Reads and writes the marker that tracks a restore whose backend reset is still to be finished,
 * and answers whether it can proceed. Reading is strict about the flag, the restore id, the phase
 * and the type of each value, and reports a violation as a FormatError naming the field or count.
 * Optional texts and the counts may be missing.
 */
#include "domain/models/restore_reset_marker.h"

#include "core/quillory_error.h"

#include <cmath>
#include <string>

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;

QString fieldMessage(const char* key, const char* expectation)
{
    return QStringLiteral("restore marker field \"%1\" must be %2.")
        .arg(QString::fromUtf8(key), QString::fromUtf8(expectation));
}

// Null means the key is absent; a key holding JSON null still gives a pointer, so callers test for
// that themselves. The pointer refers into `object` and is valid only while that lives unchanged.
const Json* member(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

QString readRequiredString(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    if (value == nullptr || !value->is_string()) {
        throw FormatError(fieldMessage(key, "a string"));
    }
    // Blank text is refused like a missing key, but the check trims only a temporary: accepted
    // text keeps its surrounding spaces.
    const QString text = QString::fromStdString(value->get<std::string>());
    if (text.trimmed().isEmpty()) {
        throw FormatError(fieldMessage(key, "a string"));
    }
    return text;
}

// A missing key and an explicit null both give none, while a value of another type throws instead
// of being ignored.
std::optional<QString> readNullableString(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    if (value == nullptr || value->is_null()) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        throw FormatError(fieldMessage(key, "a string"));
    }
    return QString::fromStdString(value->get<std::string>());
}

RestoreResetMarker::ExpectedCounts readCounts(const Json& object)
{
    RestoreResetMarker::ExpectedCounts counts;
    const Json* value = member(object, "expectedCounts");
    // Counts that are missing or not an object read as an empty list; only a bad entry inside the
    // object is an error.
    if (value == nullptr || !value->is_object()) {
        return counts;
    }
    for (const auto& [key, count] : value->items()) {
        const QString name = QString::fromStdString(key);
        if (count.is_number_integer()) {
            counts.emplace_back(name, count.get<qint64>());
            continue;
        }
        // A value that is no number becomes NaN, so the check below rejects it together with
        // fractions: 3.0 is kept as 3, while 3.5 and "3" throw. The limit lies just under the
        // largest qint64, about 9.22e18, which keeps the later cast defined.
        const double real = count.is_number_float() ? count.get<double>() : NAN;
        // A whole value beyond the range of qint64 cannot be kept exactly either.
        if (!std::isfinite(real) || std::trunc(real) != real || std::fabs(real) > 9.0e18) {
            throw FormatError(QStringLiteral("restore marker count \"%1\" must be an integer.").arg(name));
        }
        counts.emplace_back(name, static_cast<qint64>(real));
    }
    return counts;
}

// Absent text is written as an explicit null, so the key is present in each written marker and
// reads back as none.
Json nullableText(const std::optional<QString>& value)
{
    return value ? Json(value->toStdString()) : Json(nullptr);
}

} // namespace

// Being active is not enough: the phase must also be one of these three, so a marker with any
// other phase is left alone.
bool RestoreResetMarker::isRunnable() const
{
    return isActive() &&
           (phase == localReplacedBackendResetRequired || phase == backendResetStarted || phase == baselineUploading);
}

std::optional<QString> RestoreResetMarker::normalizedAccountId() const
{
    if (!accountId) {
        return std::nullopt;
    }
    const QString trimmed = accountId->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// An unset change keeps the current value, so this can replace an account, restore or generation
// id but cannot clear one. The fields not assigned here carry over unchanged.
RestoreResetMarker RestoreResetMarker::copyWith(const Changes& changes) const
{
    RestoreResetMarker copy = *this;
    copy.restoreResetRequired = changes.restoreResetRequired.value_or(restoreResetRequired);
    copy.phase = changes.phase.value_or(phase);
    copy.accountId = changes.accountId ? changes.accountId : accountId;
    copy.restoreId = changes.restoreId ? changes.restoreId : restoreId;
    copy.syncGenerationId = changes.syncGenerationId ? changes.syncGenerationId : syncGenerationId;
    return copy;
}

nlohmann::ordered_json RestoreResetMarker::toJson() const
{
    Json counts = Json::object();
    for (const auto& [name, count] : expectedCounts) {
        counts[name.toStdString()] = count;
    }
    Json json = Json::object();
    json["restoreResetRequired"] = restoreResetRequired;
    json["clientRestoreId"] = clientRestoreId.toStdString();
    json["phase"] = phase.toStdString();
    json["expectedCounts"] = std::move(counts);
    json["accountId"] = nullableText(accountId);
    json["backupFingerprint"] = nullableText(backupFingerprint);
    json["backupCreatedAt"] = nullableText(backupCreatedAt);
    json["restoreId"] = nullableText(restoreId);
    json["syncGenerationId"] = nullableText(syncGenerationId);
    json["failureReason"] = nullableText(failureReason);
    return json;
}

// Builds a marker from parsed JSON. The first invalid field throws, so a caller never receives a
// partly filled marker. The phase only has to be non-blank text: an unknown one still loads, and
// isRunnable() then returns false for it.
RestoreResetMarker RestoreResetMarker::fromJson(const nlohmann::ordered_json& value)
{
    if (!value.is_object()) {
        throw FormatError(QStringLiteral("restore reset marker must be a JSON object."));
    }
    // Only a real JSON boolean is accepted; 1 or "true" throws, as does a missing key.
    const Json* required = member(value, "restoreResetRequired");
    if (required == nullptr || !required->is_boolean()) {
        throw FormatError(fieldMessage("restoreResetRequired", "a boolean"));
    }
    RestoreResetMarker marker;
    marker.restoreResetRequired = required->get<bool>();
    marker.clientRestoreId = readRequiredString(value, "clientRestoreId");
    marker.phase = readRequiredString(value, "phase");
    marker.expectedCounts = readCounts(value);
    marker.accountId = readNullableString(value, "accountId");
    marker.backupFingerprint = readNullableString(value, "backupFingerprint");
    marker.backupCreatedAt = readNullableString(value, "backupCreatedAt");
    marker.restoreId = readNullableString(value, "restoreId");
    marker.syncGenerationId = readNullableString(value, "syncGenerationId");
    marker.failureReason = readNullableString(value, "failureReason");
    return marker;
}

} // namespace quillory
