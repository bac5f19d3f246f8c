#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <optional>

// Time as the program stores it (milliseconds since the Unix epoch, UTC) and the texts in which
// it is shown. Everything shown, and every day key, is computed in the machine's local time zone
// at the moment of formatting.
namespace quillory::time_utils {

// The current time, from a microsecond clock rounded down to whole milliseconds.
qint64 nowMs();
// Rounds a microsecond count down (towards minus infinity) to milliseconds.
qint64 floorMicrosecondsToMs(qint64 microseconds);

// "2025-03-07 09:05" in local time; the year is not padded.
QString formatTimestamp(qint64 ms);
// "2025-03-07": the local calendar day, the key under which lists group and collapse days.
QString calendarDayKey(qint64 ms);
QString calendarDayKey(const QDate& day);
// "just now", "5m", "3h", "6d", "2w": the age of `ms` at `nowMs` (the current time when absent).
QString formatRelativeTime(qint64 ms, std::optional<qint64> now = std::nullopt);
// "just now", "12m ago", then the compact timestamp from one hour on.
QString formatConversationSavedAt(qint64 ms, std::optional<qint64> now = std::nullopt);
// "09:05", "Yesterday", "Mon", "Mar 7" or "Mar 7, 2024" by calendar days between `ms` and `now`.
QString formatCompactTimestamp(qint64 ms, std::optional<qint64> now = std::nullopt);

QString twoDigits(int value);

} // namespace quillory::time_utils
