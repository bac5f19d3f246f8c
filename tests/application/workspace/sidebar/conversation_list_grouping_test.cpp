/*
 * Tests how the sidebar's task list is turned into rows. buildEntries() takes ordered records and
 * grouping options and returns tasks mixed with separators for status, priority or day of
 * completion. Pinned tasks come first and outside the groups. The helpers make records with fixed
 * defaults, and describe() reduces the entries to short strings, so one comparison checks order,
 * counts and collapsed state together. Several cases run over the same records to show what each
 * option adds or hides.
 */
#include "application/workspace/sidebar/conversation_list_grouping.h"
#include "core/utils/time_utils.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Times are built in the local time zone because completed tasks are grouped by local day; fixed
// UTC values would fall on different days on different machines.
qint64 localMs(int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime).toMSecsSinceEpoch();
}

// The id doubles as the title, and the times are equal, so tasks differ only in what a test sets
// on purpose.
ConversationListOrderRecord task(const char* id, const char* status, qint64 priority = 3)
{
    ConversationListOrderRecord record;
    record.id = QString::fromLatin1(id);
    record.status = QString::fromLatin1(status);
    record.derivedTitle = QString::fromLatin1(id);
    record.priority = priority;
    record.updatedAt = 1000;
    record.lastActivityAt = 1000;
    return record;
}

// An empty completedAt stands for a DONE task without a recorded completion, which must then get
// its day from another time.
ConversationListOrderRecord done(const char* id, std::optional<qint64> completedAt, qint64 activity = 1000,
                                 const char* title = nullptr)
{
    ConversationListOrderRecord record = task(id, "DONE");
    record.completedAt = completedAt;
    record.lastActivityAt = activity;
    if (title) {
        record.derivedTitle = QString::fromLatin1(title);
    }
    return record;
}

// The rows in a short form: "t:id", "t:id@STATUS", "S:STATUS(n)", "S:STATUS(n)+" when collapsed,
// "P:n", "D:day(n)" and "D:day(n)+".
QStringList describe(const std::vector<ConversationListEntry>& entries)
{
    QStringList rows;
    for (const ConversationListEntry& entry : entries) {
        const QString collapsed = entry.collapsed ? QStringLiteral("+") : QString();
        switch (entry.kind) {
        case ConversationListEntry::Kind::task:
            // A task row carries a status only when it belongs to a status group; pinned and
            // ungrouped tasks have none and print without the "@" part.
            rows.append(QStringLiteral("t:") + entry.conversationId +
                        (entry.status ? QStringLiteral("@") + *entry.status : QString()));
            break;
        case ConversationListEntry::Kind::statusSeparator:
            rows.append(QStringLiteral("S:%1(%2)").arg(*entry.status).arg(entry.count) + collapsed);
            break;
        case ConversationListEntry::Kind::prioritySeparator:
            rows.append(QStringLiteral("P:%1").arg(entry.priority));
            break;
        case ConversationListEntry::Kind::doneDaySeparator:
            rows.append(QStringLiteral("D:%1(%2)").arg(entry.dayKey).arg(entry.count) + collapsed);
            break;
        }
    }
    return rows;
}

// The default options mean grouping by status with visible separators, no priority grouping and
// nothing collapsed, as the expected rows below show.
ConversationListGroupingOptions statusGrouping()
{
    return {};
}

TEST(ConversationListGroupingTest, GroupsByStatusInFixedOrderWithPinnedTasksFirstAndCompletedTasksByDay)
{
    ConversationListOrderRecord pinned = task("pin", "OPEN");
    pinned.pinned = true;
    const std::vector<ConversationListOrderRecord> records = {
        task("blocked", "BLOCKED"),
        task("draft", "DRAFT"),
        done("doneEarly", localMs(2025, 3, 5, 9)),
        task("open", "OPEN"),
        pinned,
        done("doneOld", localMs(2025, 3, 4, 23, 59)),
        task("rejected", "REJECTED"),
        done("doneLate", localMs(2025, 3, 5, 18)),
        task("waiting", "WAITING"),
        task("exec", "EXECUTING"),
    };
    // The pinned OPEN task leads without a status, and the OPEN count is 1 because it is not
    // counted again in its group. BLOCKED and WAITING follow REJECTED, after the statuses with a
    // fixed place. Within DONE the newer day comes first, and within a day the later completion:
    // 18:00 before 9:00.
    const std::vector<ConversationListEntry> entries =
        ConversationListGrouping::buildEntries(records, statusGrouping());
    EXPECT_EQ(describe(entries),
              (QStringList{"t:pin", "S:EXECUTING(1)", "t:exec@EXECUTING", "S:OPEN(1)", "t:open@OPEN", "S:DRAFT(1)",
                           "t:draft@DRAFT", "S:DONE(3)", "D:2025-03-05(2)", "t:doneLate@DONE", "t:doneEarly@DONE",
                           "D:2025-03-04(1)", "t:doneOld@DONE", "S:REJECTED(1)", "t:rejected@REJECTED", "S:BLOCKED(1)",
                           "t:blocked@BLOCKED", "S:WAITING(1)", "t:waiting@WAITING"}));
    // Rows 8 and 11 are the two day separators; describe() prints their day keys, so the readable
    // labels are checked here.
    EXPECT_EQ(entries[8].label, "Mar 5, 2025");
    EXPECT_EQ(entries[11].label, "Mar 4, 2025");
}

TEST(ConversationListGroupingTest, EachChainYieldsOnlyItsOwnSeparators)
{
    // "d" has the same status and priority as "a" and "b" but stands after "c". This shows whether
    // a chain gathers equal tasks or only marks runs of neighbours.
    const std::vector<ConversationListOrderRecord> records = {
        task("a", "OPEN", 5), task("b", "OPEN", 5), task("c", "DRAFT", 3), task("d", "OPEN", 5), done("e", 5000)};
    struct Case {
        const char* name;
        ConversationListGroupingOptions options;
        QStringList expected;
    };
    // The day of 5000 ms after the epoch depends on the time zone (it can be the last day of
    // 1969), so the expected key is computed rather than written out.
    const QString eDay = QStringLiteral("D:") + time_utils::calendarDayKey(5000) + QStringLiteral("(1)");
    // Priority grouping keeps the given order and starts a separator at each change, so priority 5
    // appears twice. Status grouping gathers instead: "d" joins "a" and "b", giving OPEN(3). With
    // the status separators hidden, a collapsed OPEN still shows its tasks, as there would be no
    // row left to open it with. A collapsed DONE hides its day separators along with its tasks.
    const std::vector<Case> cases = {
        {"flat", {.statusGrouping = false}, {"t:a", "t:b", "t:c", "t:d", "t:e"}},
        {"priority runs 5, 3, 5",
         {.statusGrouping = false, .priorityGrouping = true},
         {"P:5", "t:a", "t:b", "P:3", "t:c", "P:5", "t:d", "P:3", "t:e"}},
        {"priority without its separators",
         {.statusGrouping = false, .priorityGrouping = true, .prioritySeparatorVisibility = false},
         {"t:a", "t:b", "t:c", "t:d", "t:e"}},
        {"status and priority: neither priority nor day separators",
         {.statusGrouping = true, .priorityGrouping = true},
         {"S:OPEN(3)", "t:a@OPEN", "t:b@OPEN", "t:d@OPEN", "S:DRAFT(1)", "t:c@DRAFT", "S:DONE(1)", "t:e@DONE"}},
        {"status separators hidden: collapsed groups ignored, day separators kept",
         {.collapsedStatuses = {"OPEN"}, .statusSeparatorVisibility = false},
         {"t:a@OPEN", "t:b@OPEN", "t:d@OPEN", "t:c@DRAFT", eDay, "t:e@DONE"}},
        {"a collapsed group keeps its count and hides its tasks",
         {.collapsedStatuses = {"OPEN"}},
         {"S:OPEN(3)+", "S:DRAFT(1)", "t:c@DRAFT", "S:DONE(1)", eDay, "t:e@DONE"}},
        {"collapsing DONE hides its days",
         {.collapsedStatuses = {"DONE"}},
         {"S:OPEN(3)", "t:a@OPEN", "t:b@OPEN", "t:d@OPEN", "S:DRAFT(1)", "t:c@DRAFT", "S:DONE(1)+"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(ConversationListGrouping::buildEntries(records, c.options)), c.expected);
    }
    // With no records, not even a separator may appear, whichever options are set.
    for (const Case& c : cases) {
        EXPECT_TRUE(ConversationListGrouping::buildEntries({}, c.options).empty()) << c.name;
    }
}

TEST(ConversationListGroupingTest, EveryTaskPinnedGivesThePinnedTasksAloneWithoutSeparators)
{
    ConversationListOrderRecord a = task("a", "OPEN");
    // A pinned DONE task gets no day separator either, although it has a completion time.
    ConversationListOrderRecord b = done("b", 10);
    a.pinned = b.pinned = true;
    EXPECT_EQ(describe(ConversationListGrouping::buildEntries({a, b}, statusGrouping())), (QStringList{"t:a", "t:b"}));
}

TEST(ConversationListGroupingTest, CompletedTasksFollowTheirLocalDayAndATotalOrder)
{
    const qint64 noon = localMs(2025, 6, 10, 12);
    // Neither a completion nor an activity time is set (the activity is 0), so the day comes from
    // updatedAt, June 8.
    ConversationListOrderRecord noActivity = done("noActivity", std::nullopt, 0);
    noActivity.updatedAt = localMs(2025, 6, 8, 8);
    // Four tasks share the noon completion. "x" leads them by its later activity, 9 against 5; the
    // others go by title, with "apple" and "Apple" ahead of "banana". "w" precedes "y" although
    // the input has them the other way round, so the input order does not decide. "afterMidnight"
    // comes last in its day despite its activity of 1000, because the completion time is compared
    // first. "noCompletion" takes its day, June 9, from its last activity.
    const std::vector<ConversationListOrderRecord> records = {
        done("z", noon, 5, "banana"),
        done("y", noon, 5, "Apple"),
        done("x", noon, 9, "zebra"),
        done("w", noon, 5, "apple"),
        done("lateNight", localMs(2025, 6, 9, 23, 59)),
        done("afterMidnight", localMs(2025, 6, 10, 0, 1)),
        done("noCompletion", std::nullopt, localMs(2025, 6, 9, 10)),
        noActivity,
    };
    // Collapsing one day hides its tasks but keeps its count of 2; the other days and the DONE
    // total of 8 stay as they were.
    const ConversationListGroupingOptions collapsedNinth{.collapsedDoneDayKeys = {"2025-06-09"}};
    EXPECT_EQ(describe(ConversationListGrouping::buildEntries(records, statusGrouping())),
              (QStringList{"S:DONE(8)", "D:2025-06-10(5)", "t:x@DONE", "t:w@DONE", "t:y@DONE", "t:z@DONE",
                           "t:afterMidnight@DONE", "D:2025-06-09(2)", "t:lateNight@DONE", "t:noCompletion@DONE",
                           "D:2025-06-08(1)", "t:noActivity@DONE"}));
    EXPECT_EQ(describe(ConversationListGrouping::buildEntries(records, collapsedNinth)),
              (QStringList{"S:DONE(8)", "D:2025-06-10(5)", "t:x@DONE", "t:w@DONE", "t:y@DONE", "t:z@DONE",
                           "t:afterMidnight@DONE", "D:2025-06-09(2)+", "D:2025-06-08(1)", "t:noActivity@DONE"}));
}

} // namespace
} // namespace quillory
