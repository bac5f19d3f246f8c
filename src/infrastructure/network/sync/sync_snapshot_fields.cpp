/*
 * Turns the loosely typed fields of a pulled snapshot into typed values or an exception. The
 * getters fetch a field through one private lookup that folds a missing key and a JSON null into a
 * null pointer; the required getters reject that pointer, the nullable ones return an empty
 * optional, and the project id falls back to a default. What is present is then checked for its
 * kind and converted by the sync_wire functions. The snapshot is held by reference, so it must
 * outlive the reader.
 */
#include "infrastructure/network/sync/sync_snapshot_fields.h"

#include "core/quillory_error.h"
#include "infrastructure/database/app_schema.h"
#include "infrastructure/network/sync/sync_wire_reader.h"
#include "infrastructure/network/sync/sync_wire_timestamp.h"

namespace quillory {

// The pointer leads into the snapshot itself, so it holds only while that document lives and is
// not changed.
const nlohmann::ordered_json* SyncSnapshotFields::value(std::string_view key) const
{
    const nlohmann::ordered_json* found = sync_wire::member(snapshot_, key);
    return found && !found->is_null() ? found : nullptr;
}

// For the key "title" and the rule "must be a string." the message ends in `field "title" must be
// a string.` Both texts go into one arg() call, so a "%2" inside a key is not taken for a
// placeholder.
void SyncSnapshotFields::reject(std::string_view key, const char* rule)
{
    throw FormatError(
        QStringLiteral("sync pull snapshot field \"%1\" %2")
            .arg(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())), QString::fromUtf8(rule)));
}

QString SyncSnapshotFields::requiredString(std::string_view key) const
{
    const nlohmann::ordered_json* found = value(key);
    // The null test comes first because the kind test dereferences the pointer. An empty text
    // passes, as only the kind is checked.
    if (!found || !found->is_string()) {
        reject(key, "must be a string.");
    }
    return sync_wire::toQString(*found);
}

std::optional<QString> SyncSnapshotFields::nullableString(std::string_view key) const
{
    const nlohmann::ordered_json* found = value(key);
    if (!found) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        reject(key, "must be a string or null.");
    }
    return sync_wire::toQString(*found);
}

bool SyncSnapshotFields::requiredBoolean(std::string_view key) const
{
    const nlohmann::ordered_json* found = value(key);
    if (!found || !found->is_boolean()) {
        reject(key, "must be a boolean.");
    }
    return found->get<bool>();
}

qint64 SyncSnapshotFields::requiredInteger(std::string_view key) const
{
    const nlohmann::ordered_json* found = value(key);
    // Integral numbers count too: 3.0 reads as 3, while 3.5 and the text "3" are rejected.
    const std::optional<qint64> integer = found ? sync_wire::integerValue(*found) : std::nullopt;
    if (!integer) {
        reject(key, "must be an integer.");
    }
    return *integer;
}

std::optional<qint64> SyncSnapshotFields::nullableInteger(std::string_view key) const
{
    const nlohmann::ordered_json* found = value(key);
    if (!found) {
        return std::nullopt;
    }
    const std::optional<qint64> integer = sync_wire::integerValue(*found);
    // Only a missing or null field yields an empty optional; a present value of the wrong kind
    // still throws, so bad data is not mistaken for absence.
    if (!integer) {
        reject(key, "must be an integer or null.");
    }
    return integer;
}

qint64 SyncSnapshotFields::requiredTimestamp(std::string_view key) const
{
    const nlohmann::ordered_json* found = value(key);
    // Unlike requiredInteger, this also takes texts: "1000" reads as 1000 milliseconds.
    const std::optional<qint64> time = found ? sync_wire::readTimestamp(*found) : std::nullopt;
    if (!time) {
        reject(key, "must be an integer or ISO-8601 timestamp.");
    }
    return *time;
}

std::optional<qint64> SyncSnapshotFields::nullableTimestamp(std::string_view key) const
{
    const nlohmann::ordered_json* found = value(key);
    if (!found) {
        return std::nullopt;
    }
    const std::optional<qint64> time = sync_wire::readTimestamp(*found);
    if (!time) {
        reject(key, "must be an integer, ISO-8601 timestamp, or null.");
    }
    return time;
}

// Only a missing or null value gets the default; an empty text is returned as it is. The error is
// thrown here rather than through reject, whose wording would add "snapshot".
QString SyncSnapshotFields::projectId() const
{
    const nlohmann::ordered_json* found = value("projectId");
    if (!found) {
        return AppSchema::defaultProjectId;
    }
    if (!found->is_string()) {
        throw FormatError(QStringLiteral("sync pull field \"projectId\" must be a string or null."));
    }
    return sync_wire::toQString(*found);
}

} // namespace quillory
