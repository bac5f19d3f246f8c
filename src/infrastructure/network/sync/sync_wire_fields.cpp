/*
 * Reads typed fields from one JSON message object and throws on the first that breaks its rule.
 * The getters look a key up, test its kind and convert it; on failure they call the member reject,
 * which adds the message name and key and passes the text to the throwing function of sync_wire.
 */
#include "infrastructure/network/sync/sync_wire_fields.h"

namespace quillory {

using namespace sync_wire;

// Neither argument is copied: the object and the characters of the name must both outlive this
// reader, since the name is read only when an error is built.
SyncWireFields::SyncWireFields(const Json& object, const char* messageName)
    : object_(object)
    , messageName_(messageName)
{
}

qint64 SyncWireFields::integer(std::string_view key) const
{
    const Json* value = member(object_, key);
    // A JSON null is present but not a number, so it is rejected just like a missing key.
    const std::optional<qint64> integer = value ? integerValue(*value) : std::nullopt;
    if (!integer) {
        reject(key, "an integer");
    }
    return *integer;
}

std::optional<qint64> SyncWireFields::optionalInteger(std::string_view key) const
{
    const Json* value = member(object_, key);
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    const std::optional<qint64> integer = integerValue(*value);
    if (!integer) {
        reject(key, "an integer or null");
    }
    return integer;
}

QString SyncWireFields::string(std::string_view key) const
{
    const Json* value = member(object_, key);
    if (!value || !value->is_string()) {
        reject(key, "a string");
    }
    return toQString(*value);
}

// The trimmed copy serves only the test: " a " comes back with its blanks, while "  " is rejected
// with the same message as a non-string.
QString SyncWireFields::nonBlankString(std::string_view key) const
{
    QString text = string(key);
    if (text.trimmed().isEmpty()) {
        reject(key, "a string");
    }
    return text;
}

std::optional<QString> SyncWireFields::optionalString(std::string_view key) const
{
    const Json* value = member(object_, key);
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        reject(key, "a string or null");
    }
    return toQString(*value);
}

bool SyncWireFields::boolean(std::string_view key) const
{
    const Json* value = member(object_, key);
    if (!value || !value->is_boolean()) {
        reject(key, "a boolean");
    }
    return value->get<bool>();
}

void SyncWireFields::reject(std::string_view key, const char* kind) const
{
    // The qualifier is needed: inside the class the plain name finds the member, which hides the
    // function of the namespace.
    sync_wire::reject(QStringLiteral("%1 field \"%2\" must be %3.")
                          .arg(QString::fromUtf8(messageName_),
                               QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())),
                               QString::fromUtf8(kind)));
}

} // namespace quillory
