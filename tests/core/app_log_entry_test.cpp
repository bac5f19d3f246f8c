/*
 * Pins the exact text of log entries: a UTC time, the level, a bracketed source and the message,
 * then optional details as JSON, an error and a stack trace. Tables of inputs and outputs cover
 * the time alone and the whole block. A last test covers the shorter form meant for the console.
 */
#include "core/utils/app_log_entry.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

constexpr qint64 kTime = 1'741'338'301'123'456; // 2025-03-07T09:05:01.123456Z

TEST(AppLogEntryTest, FormatsTimeInUtcWithMicrosecondsOnlyWhenPresent)
{
    // The fraction has three digits when the microseconds divide by 1000 and six otherwise:
    // 1'741'338'301'123'000 ends in .123Z, 1'741'338'301'000'007 in .000007Z. Minus one has to
    // round down to the second before the epoch; truncating toward zero would leave a negative
    // remainder.
    const struct {
        qint64 micros;
        const char* expected;
    } cases[] = {
        {kTime, "2025-03-07T09:05:01.123456Z"},
        {1'741'338'301'123'000, "2025-03-07T09:05:01.123Z"},
        {1'741'338'301'000'007, "2025-03-07T09:05:01.000007Z"},
        {0, "1970-01-01T00:00:00.000Z"},
        {-1, "1969-12-31T23:59:59.999999Z"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.expected);
        EXPECT_EQ(formatAppLogTime(testCase.micros), QString::fromUtf8(testCase.expected));
    }
}

TEST(AppLogEntryTest, FormatsTheBlockOfAnEntry)
{
    const QString time = QStringLiteral("2025-03-07T09:05:01.123456Z");
    // Empty details and an absent error add nothing to the line. A trace starts on its own line,
    // loses its trailing white space and closes with an extra line feed, so "#1 start \n\n"
    // becomes "#1 start" followed by two line feeds.
    const struct {
        const char* name;
        AppLogEntry entry;
        QString expected;
    } cases[] = {
        {"bare line",
         {kTime, AppLogLevel::info, "app", "app started", LogDetails::object(), std::nullopt, std::nullopt},
         time + " [INFO] [app] app started\n"},
        {"details keep insertion order and only required escapes",
         {kTime, AppLogLevel::warning, "sync", "push failed",
          LogDetails{{"zeta", 1}, {"alpha", "a\"b\\c/d"}, {"text", "é ✓ 😀\n\t"}, {"ok", true}}, std::nullopt,
          std::nullopt},
         time + QStringLiteral(
                    " [WARN] [sync] push failed {\"zeta\":1,\"alpha\":\"a\\\"b\\\\c/d\",\"text\":\"é ✓ 😀\\n\\t\","
                    "\"ok\":true}\n")},
        {"error after the details",
         {kTime, AppLogLevel::error, "storage", "write failed", LogDetails{{"path", "x"}}, QStringLiteral("disk full"),
          std::nullopt},
         time + " [ERROR] [storage] write failed {\"path\":\"x\"} error=disk full\n"},
        {"stack trace without its trailing white space, then an empty line",
         {kTime, AppLogLevel::error, "app", "crash", LogDetails::object(), QStringLiteral("boom"),
          QStringLiteral("#0 main\n#1 start \n\n")},
         time + " [ERROR] [app] crash error=boom\n#0 main\n#1 start\n\n"},
        {"blank stack trace leaves no block",
         {kTime, AppLogLevel::warning, "app", "odd", LogDetails::object(), std::nullopt, QStringLiteral(" \n\t")},
         time + " [WARN] [app] odd\n"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(formatAppLogEntry(testCase.entry), testCase.expected);
    }
}

TEST(AppLogEntryTest, ConsoleFormDropsTheClosingLineFeeds)
{
    // The trace makes the block form end in two line feeds, so both have to go here.
    const AppLogEntry entry{kTime,        AppLogLevel::warning,     "app", "odd", LogDetails::object(),
                            std::nullopt, QStringLiteral("#0 main")};
    EXPECT_EQ(formatAppLogEntryForConsole(entry),
              QStringLiteral("2025-03-07T09:05:01.123456Z [WARN] [app] odd\n#0 main"));
}

} // namespace
} // namespace quillory
