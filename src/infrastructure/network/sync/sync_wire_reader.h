#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace quillory::sync_wire {

// The reading rules every sync message shares (SyncWireFields reads a message's fields by them):
// nothing is defaulted or repaired, and a violation is a FormatError. Integers never pass through
// a double: JSON integers are taken as they were parsed, and only a number written with a zero
// fraction (12.0) is converted.

using Json = nlohmann::ordered_json;

// The member `key` of `object`, or null when missing.
const Json* member(const Json& object, std::string_view key);
Json* member(Json& object, std::string_view key);

// A JSON integer, or a number with an integral value within 64 bits; none for anything else.
std::optional<qint64> integerValue(const Json& value);

QString toQString(const Json& stringValue);

[[noreturn]] void reject(const char* message);
[[noreturn]] void reject(const QString& message);

// Parses a whole body; a syntax error (invalid UTF-8 included) is a FormatError with the
// parser's message.
Json parseBody(const QByteArray& body);

} // namespace quillory::sync_wire
