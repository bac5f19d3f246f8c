#pragma once

#include "infrastructure/network/sync/sync_wire_reader.h"

#include <QString>

#include <optional>
#include <string_view>

namespace quillory {

// Reads the fields of one sync message object by the rules of sync_wire, naming the message once:
// a field that is missing or of another kind is a FormatError "<message> field "<key>" must be
// <kind>." ("sync state field "isPristine" must be a boolean."). Keeps a reference to the object.
class SyncWireFields {
public:
    SyncWireFields(const sync_wire::Json& object, const char* messageName);

    qint64 integer(std::string_view key) const;
    std::optional<qint64> optionalInteger(std::string_view key) const;
    QString string(std::string_view key) const;
    // A string with at least one character that is not white space, kept as received.
    QString nonBlankString(std::string_view key) const;
    std::optional<QString> optionalString(std::string_view key) const;
    bool boolean(std::string_view key) const;

    // For a field read by hand: rejects it as not being `kind` ("a map", "an integer or null").
    [[noreturn]] void reject(std::string_view key, const char* kind) const;

private:
    const sync_wire::Json& object_;
    const char* messageName_;
};

} // namespace quillory
