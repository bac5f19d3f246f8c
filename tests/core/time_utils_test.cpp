/*
 * Checks time formatting, day keys and clock rounding against fixed moments. The fixture pins the
 * process to one time zone, and its helper turns wall-clock times into epoch milliseconds for the
 * functions under test. Where a function depends on the current time, the test passes its own, so
 * results don't vary with the day of the run. Many cases sit next to midnight or a clock change,
 * where counting calendar days and counting elapsed hours give different answers.
 */
#include "core/utils/local_day_key_cache.h"
#include "core/utils/time_utils.h"
#include "support/pinned_time_zone.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Runs each test under a fixed zone with daylight saving (Europe/Berlin: clocks go forward on
// 2025-03-30 and back on 2025-10-26), restoring the process zone afterwards.
class TimeUtilsTest : public ::testing::Test {
protected:
    static qint64 local(int year, int month, int day, int hour, int minute)
    {
        return testing::PinnedTimeZone::local(QDate(year, month, day), hour, minute);
    }

private:
    // Being a member, it is set up before the test body runs and released after it, so each
    // local() call in a body falls within the pinned zone.
    testing::PinnedTimeZone zone_{"Europe/Berlin"};
};

TEST_F(TimeUtilsTest, TimestampAndDayKeyUseLocalTime)
{
    const qint64 ms = local(2025, 3, 7, 9, 5);
    EXPECT_EQ(time_utils::formatTimestamp(ms), "2025-03-07 09:05");
    EXPECT_EQ(time_utils::calendarDayKey(ms), "2025-03-07");
    // 23:30 UTC on 6 March is already 7 March in Berlin.
    const qint64 utcEvening = QDateTime(QDate(2025, 3, 6), QTime(23, 30), Qt::UTC).toMSecsSinceEpoch();
    EXPECT_EQ(time_utils::calendarDayKey(utcEvening), "2025-03-07");
    // Years below 1000 are printed without a leading zero.
    EXPECT_EQ(time_utils::formatTimestamp(local(987, 1, 2, 3, 4)).left(4), "987-");
}

TEST_F(TimeUtilsTest, TheDayKeyCacheAnswersAsTheDayKeyAcrossMidnightsAndClockChanges)
{
    const qint64 minute = 60'000;
    // Days of 23 and 25 hours, each approached from both sides and walked in both directions.
    const std::vector<std::pair<const char*, std::vector<qint64>>> walks = {
        {"an ordinary day",
         {local(2025, 3, 7, 9, 5), local(2025, 3, 7, 0, 0), local(2025, 3, 7, 23, 59), local(2025, 3, 8, 0, 0) - 1,
          local(2025, 3, 8, 0, 0), local(2025, 3, 6, 23, 59)}},
        {"the day the clocks go forward",
         {local(2025, 3, 30, 12, 0), local(2025, 3, 30, 1, 59), local(2025, 3, 30, 3, 0), local(2025, 3, 31, 0, 0) - 1,
          local(2025, 3, 31, 0, 0), local(2025, 3, 30, 0, 0) - 1}},
        {"the day the clocks go back",
         {local(2025, 10, 26, 12, 0), local(2025, 10, 26, 23, 30), local(2025, 10, 27, 0, 0) - 1,
          local(2025, 10, 27, 0, 0), local(2025, 10, 26, 0, 0), local(2025, 10, 26, 0, 0) - minute}},
    };
    // One cache serves a whole walk, so an answer kept from an earlier moment would show up if
    // reused on the wrong day. 23:30 on 26 October is 24.5 hours after that day's midnight and
    // still has its key, while midnight on 31 March comes only 23 hours after the one before; a
    // fixed 24-hour day fails both.
    for (const auto& [name, times] : walks) {
        SCOPED_TRACE(name);
        LocalDayKeyCache forwards;
        for (const qint64 ms : times) {
            EXPECT_EQ(forwards.keyOf(ms), time_utils::calendarDayKey(ms)) << ms;
        }
        LocalDayKeyCache backwards;
        for (auto ms = times.rbegin(); ms != times.rend(); ++ms) {
            EXPECT_EQ(backwards.keyOf(*ms), time_utils::calendarDayKey(*ms)) << *ms;
        }
    }
}

TEST_F(TimeUtilsTest, RelativeTimeUnitsTruncate)
{
    const qint64 now = local(2025, 6, 1, 12, 0);
    const qint64 minute = 60'000;
    // Each unit is cut off, not rounded: 59,999 ms is not yet a minute, 167 hours give 6d and 20
    // days give 2w. A time in the future reads "just now".
    const std::vector<std::pair<qint64, QString>> cases{
        {now + 5 * minute, "just now"},     {now - 59'999, "just now"},
        {now - 5 * minute, "5m"},           {now - 59 * minute, "59m"},
        {now - 3 * 60 * minute, "3h"},      {now - (7 * 24 * 60 - 60) * minute, "6d"},
        {now - 7 * 24 * 60 * minute, "1w"}, {now - 20 * 24 * 60 * minute, "2w"},
    };
    for (const auto& [ms, expected] : cases) {
        EXPECT_EQ(time_utils::formatRelativeTime(ms, now), expected) << expected.toStdString();
    }
}

TEST_F(TimeUtilsTest, ConversationSavedAt)
{
    const qint64 now = local(2025, 6, 4, 12, 0);
    EXPECT_EQ(time_utils::formatConversationSavedAt(now - 30'000, now), "just now");
    EXPECT_EQ(time_utils::formatConversationSavedAt(now - 12 * 60'000, now), "12m ago");
    // Two hours back is past the "m ago" form, so the clock time is shown. The next case is only
    // 18 hours old but falls on the previous calendar day, hence "Yesterday".
    EXPECT_EQ(time_utils::formatConversationSavedAt(now - 2 * 3'600'000, now), "10:00");
    EXPECT_EQ(time_utils::formatConversationSavedAt(local(2025, 6, 3, 18, 0), now), "Yesterday");
}

TEST_F(TimeUtilsTest, CompactTimestampByCalendarDays)
{
    const qint64 justAfterMidnight = local(2025, 6, 4, 0, 5);
    // Only 15 minutes apart, but midnight lies between them.
    EXPECT_EQ(time_utils::formatCompactTimestamp(local(2025, 6, 3, 23, 50), justAfterMidnight), "Yesterday");
    EXPECT_EQ(time_utils::formatCompactTimestamp(local(2025, 6, 4, 0, 1), justAfterMidnight), "00:01");
    // A later day gets a clock time too, with nothing to mark it as the future.
    EXPECT_EQ(time_utils::formatCompactTimestamp(local(2025, 6, 5, 9, 0), justAfterMidnight), "09:00");
    // Six calendar days back still gives a weekday; seven gives a date, as the weekday would be
    // today's own. 28 May at 09:00 is only 6 days and 15 hours ago, so it is the dates that count.
    EXPECT_EQ(time_utils::formatCompactTimestamp(local(2025, 5, 29, 9, 0), justAfterMidnight), "Thu");
    EXPECT_EQ(time_utils::formatCompactTimestamp(local(2025, 5, 28, 9, 0), justAfterMidnight), "May 28");
    EXPECT_EQ(time_utils::formatCompactTimestamp(local(2024, 3, 7, 9, 0), justAfterMidnight), "Mar 7, 2024");
}

TEST_F(TimeUtilsTest, CompactTimestampAcrossDaylightSavingChanges)
{
    // Spring forward: 2025-03-30 has 23 hours.
    const qint64 afterSpring = local(2025, 4, 1, 0, 30);
    EXPECT_EQ(time_utils::formatCompactTimestamp(local(2025, 3, 31, 23, 45), afterSpring), "Yesterday");
    EXPECT_EQ(time_utils::formatCompactTimestamp(local(2025, 3, 26, 0, 10), afterSpring), "Wed");
    // Fall back: 2025-10-26 has 25 hours.
    const qint64 afterFall = local(2025, 10, 27, 0, 30);
    // 25 hours and 15 minutes have passed here, yet it is still the day before.
    EXPECT_EQ(time_utils::formatCompactTimestamp(local(2025, 10, 26, 0, 15), afterFall), "Yesterday");
    EXPECT_EQ(time_utils::formatCompactTimestamp(local(2025, 10, 21, 23, 50), afterFall), "Tue");
    EXPECT_EQ(time_utils::formatCompactTimestamp(local(2025, 10, 20, 23, 50), afterFall), "Oct 20");
}

TEST(TimeUtilsClockTest, MicrosecondsRoundDownTowardsMinusInfinity)
{
    // Integer division in C++ truncates towards zero and would turn -1 into 0; the floor puts it
    // in millisecond -1, and -1001 in -2.
    EXPECT_EQ(time_utils::floorMicrosecondsToMs(-1), -1);
    EXPECT_EQ(time_utils::floorMicrosecondsToMs(-1000), -1);
    EXPECT_EQ(time_utils::floorMicrosecondsToMs(-1001), -2);
    EXPECT_EQ(time_utils::floorMicrosecondsToMs(1999), 1);
    // The two clock readings bracket nowMs(), which holds as long as the system clock isn't set
    // back in between.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 now = time_utils::nowMs();
    EXPECT_GE(now, before);
    EXPECT_LE(now, QDateTime::currentMSecsSinceEpoch());
}

} // namespace
} // namespace quillory
