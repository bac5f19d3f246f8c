/*
 * Converts epoch milliseconds into short English texts and day keys. Absolute texts and keys pass
 * through localTime(), then dateText() or clockText(), so a timestamp and its day key agree on the
 * day. The age-based formatters compare with an optional reference time, falling back on nowMs().
 * formatConversationSavedAt() hands over to formatCompactTimestamp() once an age reaches one hour.
 */
#include "core/utils/time_utils.h"

#include <QDateTime>

#include <array>
#include <chrono>

namespace quillory::time_utils {
namespace {

constexpr qint64 kMinuteMs = 60'000;
constexpr qint64 kHourMs = 60 * kMinuteMs;
constexpr qint64 kDayMs = 24 * kHourMs;

// Monday comes first because QDate::dayOfWeek() counts from 1 for Monday to 7 for Sunday; lookups
// subtract 1.
const std::array<const char*, 7> kWeekdayNames{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const std::array<const char*, 12> kMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QDateTime localTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

QString dateText(const QDate& date)
{
    return QString::number(date.year()) + QLatin1Char('-') + twoDigits(date.month()) + QLatin1Char('-') +
           twoDigits(date.day());
}

QString clockText(const QTime& time)
{
    return twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute());
}

} // namespace

qint64 floorMicrosecondsToMs(qint64 microseconds)
{
    qint64 quotient = microseconds / 1000;
    // Integer division truncates towards zero, so a negative count with a remainder needs one more
    // step down: -1500 gives -1, then -2, while -2000 stays at -2.
    if (microseconds % 1000 < 0) {
        --quotient;
    }
    return quotient;
}

qint64 nowMs()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return floorMicrosecondsToMs(std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count());
}

QString twoDigits(int value)
{
    // Pads but never cuts: 7 becomes "07" and 123 stays "123".
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

QString formatTimestamp(qint64 ms)
{
    const QDateTime local = localTime(ms);
    return dateText(local.date()) + QLatin1Char(' ') + clockText(local.time());
}

QString calendarDayKey(qint64 ms)
{
    return calendarDayKey(localTime(ms).date());
}

QString calendarDayKey(const QDate& day)
{
    return dateText(day);
}

QString formatRelativeTime(qint64 ms, std::optional<qint64> now)
{
    const qint64 age = now.value_or(nowMs()) - ms;
    // A time in the future has a negative age and also lands here.
    if (age < kMinuteMs) {
        return QStringLiteral("just now");
    }
    if (age < kHourMs) {
        return QString::number(age / kMinuteMs) + QLatin1Char('m');
    }
    if (age < kDayMs) {
        return QString::number(age / kHourMs) + QLatin1Char('h');
    }
    // Units are cut, not rounded, and weeks are the largest: 13 days give "1w", 400 days give
    // "57w".
    const qint64 days = age / kDayMs;
    if (days < 7) {
        return QString::number(days) + QLatin1Char('d');
    }
    return QString::number(days / 7) + QLatin1Char('w');
}

QString formatConversationSavedAt(qint64 ms, std::optional<qint64> now)
{
    // Read once and passed on, so the age test and the compact timestamp use the same instant.
    const qint64 current = now.value_or(nowMs());
    const qint64 age = current - ms;
    if (age < kMinuteMs) {
        return QStringLiteral("just now");
    }
    if (age < kHourMs) {
        return QString::number(age / kMinuteMs) + QStringLiteral("m ago");
    }
    return formatCompactTimestamp(ms, current);
}

QString formatCompactTimestamp(qint64 ms, std::optional<qint64> now)
{
    const QDateTime local = localTime(ms);
    const QDate today = localTime(now.value_or(nowMs())).date();
    // Counts midnights, not elapsed hours: 23:50 seen at 00:10 the next day is "Yesterday" after
    // 20 minutes. A later day gives a negative count and shows only the clock.
    const qint64 days = local.date().daysTo(today);
    if (days < 1) {
        return clockText(local.time());
    }
    if (days == 1) {
        return QStringLiteral("Yesterday");
    }
    // Stops at 6 because a day 7 days back has the same weekday name as today.
    if (days <= 6) {
        return QString::fromLatin1(kWeekdayNames[local.date().dayOfWeek() - 1]);
    }
    QString text = QString::fromLatin1(kMonthNames[local.date().month() - 1]) + QLatin1Char(' ') +
                   QString::number(local.date().day());
    if (local.date().year() != today.year()) {
        text += QStringLiteral(", ") + QString::number(local.date().year());
    }
    return text;
}

} // namespace quillory::time_utils
