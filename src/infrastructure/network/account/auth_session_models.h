#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace quillory::auth_json {

// The reading rules shared by the account service's answers. Violations are FormatErrors whose
// message names the key: "Expected "<key>" to be a non-empty string." and the like.

using Json = nlohmann::ordered_json;

// A string that is not blank after trimming; the trimmed text.
QString requiredString(const Json& object, std::string_view key);
// A JSON object, copied.
Json requiredObject(const Json& object, std::string_view key);
// A JSON boolean, or the text "true"/"false" in any case with blanks around.
bool boolFromJson(const Json& object, std::string_view key);
// An integer unchanged, a finite number truncated toward zero; none for anything else.
std::optional<qint64> intFromMap(const Json& object, std::string_view key);
// A trimmed non-blank string, or none for anything else.
std::optional<QString> stringFromMap(const Json& object, std::string_view key);
// Missing, null, blank or unparsable text: none. An integer below 100,000,000,000 in magnitude is
// seconds, any other milliseconds; a fraction is truncated. A text is ISO-8601 (local time without a
// zone). Booleans, objects and lists: FormatError "Unsupported timestamp value: <value>".
std::optional<QDateTime> parseTimestamp(const Json& object, std::string_view key);

// JSON text that must be an object (FormatError "Expected a JSON object." otherwise).
Json decodeJsonObject(const QString& text);

} // namespace quillory::auth_json
