#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>

namespace quillory::sync_wire {

// Reads a commit or deletion time of the change feed as milliseconds since the epoch: a JSON
// integer (or integral number); a text of digits (optionally signed, or hexadecimal after "0x")
// as milliseconds; otherwise an ISO-8601 date or date-time, local time when it names no zone,
// floored to whole milliseconds. None when the value is none of these.
std::optional<qint64> readTimestamp(const nlohmann::ordered_json& value);

// The text rule alone (already trimmed by the caller or not).
std::optional<qint64> parseTimestampText(const QString& text);

} // namespace quillory::sync_wire
