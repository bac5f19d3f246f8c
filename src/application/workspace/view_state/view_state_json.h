#pragma once

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <optional>

// The lenient reading and the writing of the saved workspace view state. Each key is read on its
// own: a missing key or a value of the wrong type gives the caller's fallback, never an error,
// because the text may have been written by an older version or edited by hand.
namespace quillory::view_state_json {

using Json = nlohmann::ordered_json;

// The member `key` when it is an object, otherwise null.
const Json* objectMember(const Json& object, const char* key);

// A non-empty text; anything else is none.
std::optional<QString> readNonEmptyText(const Json& object, const char* key);
// Any text, the empty one included; anything else is the empty text.
QString readText(const Json& object, const char* key);
bool readBool(const Json& object, const char* key, bool fallback);
// A number without fraction that fits an int, taken as it is; anything else is 0.
int readInteger(const Json& object, const char* key);
// Any number as floating point; anything else is 0.
double readNumber(const Json& object, const char* key);
// Any number as floating point; anything else is none.
std::optional<double> readOptionalNumber(const Json& object, const char* key);
// The elements that are texts, in order and with duplicates; a value that is not an array is empty.
QStringList readTextList(const Json& object, const char* key);

Json writeText(const QString& text);
Json writeOptionalText(const std::optional<QString>& text);
Json writeOptionalNumber(const std::optional<double>& number);
Json writeTextList(const QStringList& texts);

} // namespace quillory::view_state_json
