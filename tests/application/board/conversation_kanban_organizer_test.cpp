/*
 * Checks how a flat list of task summaries becomes a board of columns, sections and entries.
 * Grouping picks the columns, by status or by priority, and the order mode decides whether each
 * column holds one recent-activity section or one section per value of the other property. The
 * helpers flatten a column into a short text, so a case can state its whole layout, order and
 * counts in one string. A separate fixture pins the time zone and covers the DONE column, whose
 * tasks are bundled by completion day when ordered by recent activity.
 */
#include "application/board/conversation_kanban_organizer.h"
#include "support/pinned_time_zone.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// The defaults give tasks equal priority and activity, so a case can vary one sort key at a time.
// The id doubles as the title, and one activity value fills both the update time and the last
// activity.
ConversationSummary task(const char* id, const char* status, qint64 priority = 3, qint64 activity = 1000)
{
    ConversationSummary summary;
    summary.id = QString::fromLatin1(id);
    summary.status = QString::fromLatin1(status);
    summary.rawTitle = QString::fromLatin1(id);
    summary.derivedTitle = summary.rawTitle.value();
    summary.priority = priority;
    summary.updatedAt = activity;
    summary.lastActivityAt = activity;
    return summary;
}

QStringList idsOf(const std::vector<ConversationKanbanColumnData>& columns)
{
    QStringList ids;
    for (const ConversationKanbanColumnData& column : columns) {
        ids << column.id;
    }
    return ids;
}

// "id:count" per section, and the task ids of every task entry in order.
QString describe(const ConversationKanbanColumnData& column)
{
    QStringList parts;
    for (const ConversationKanbanSectionData& section : column.sections) {
        QStringList tasks;
        for (const ConversationKanbanSectionEntryData& entry : section.entries) {
            if (const auto* card = std::get_if<ConversationKanbanConversationEntryData>(&entry)) {
                tasks << card->summary->id;
            } else {
                // A day group prints as its label with the task ids in brackets, such as "Mar 7,
                // 2026[ten,nine]", which keeps it distinct from single cards in the expected text.
                // std::get throws if the entry holds another alternative.
                const auto& group = std::get<ConversationKanbanDateGroupEntryData>(entry);
                QStringList grouped;
                for (const ConversationKanbanTask& summary : group.summaries) {
                    grouped << summary->id;
                }
                tasks << group.label + QStringLiteral("[") + grouped.join(QLatin1Char(',')) + QStringLiteral("]");
            }
        }
        parts << QStringLiteral("%1:%2(%3)").arg(section.id).arg(section.count).arg(tasks.join(QLatin1Char(',')));
    }
    return parts.join(QLatin1Char(' '));
}

// Returns a reference into the board, so the board must outlive its use. A temporary board is fine
// only while the whole expression is still being evaluated, as in doneColumn.
const ConversationKanbanColumnData& column(const ConversationKanbanBoardData& board, const QString& id)
{
    for (const ConversationKanbanColumnData& candidate : board.columns) {
        if (candidate.id == id) {
            return candidate;
        }
    }
    // Throwing makes a missing column fail the test, where a returned fallback could pass for an
    // empty column.
    throw std::runtime_error("no such column");
}

struct LayoutCase {
    const char* name;
    std::vector<ConversationSummary> summaries;
    ConversationKanbanGroupingMode grouping;
    ConversationKanbanOrderMode order;
    QStringList columnIds;
    // Column id and its expected description.
    std::vector<std::pair<QString, QString>> columns;
};

class ConversationKanbanOrganizerLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ConversationKanbanOrganizerLayoutTest, ArrangesColumnsAndSections)
{
    const LayoutCase& c = GetParam();
    // Kept from before the build, so the comparison below shows that sorting and grouping leave
    // the caller's summaries in their order.
    const std::vector<ConversationSummary> input = c.summaries;
    const ConversationKanbanBoardData board = ConversationKanbanOrganizer::build(c.summaries, c.grouping, c.order);
    EXPECT_EQ(c.summaries, input);
    EXPECT_EQ(board.totalCount, int(c.summaries.size()));
    EXPECT_EQ(board.usesSecondaryGrouping, c.order == ConversationKanbanOrderMode::secondaryGrouping);
    EXPECT_EQ(idsOf(board.columns), c.columnIds);
    // Only the columns a case names are described; the id list above already covers the presence
    // and order of all of them.
    for (const auto& [id, expected] : c.columns) {
        EXPECT_EQ(describe(column(board, id)), expected) << id.toStdString();
    }
}

using Grouping = ConversationKanbanGroupingMode;
using Order = ConversationKanbanOrderMode;
// These columns appear in this order even on an empty board. Columns for other statuses are
// appended after them.
const QStringList kStatusColumns = {"DRAFT", "OPEN", "EXECUTING", "DONE", "REJECTED"};
const QStringList kPriorityColumns = {"priority-5", "priority-4", "priority-3", "priority-2", "priority-1"};

ConversationSummary pinned(ConversationSummary summary)
{
    summary.pinned = true;
    return summary;
}

// Sets the raw title only; the derived title stays the id. Sorting on titles ignores case:
// compared as stored, "alpha" would fall behind "Beta", and a2 would follow b in the tieBreaks
// case.
ConversationSummary titled(ConversationSummary summary, const char* title)
{
    summary.rawTitle = QString::fromLatin1(title);
    return summary;
}

// Activity outranks priority among unpinned tasks: in priority-3, p0 with activity 1000 precedes
// p3 with 500, although its stored priority is lower. p9 and p0 tie on activity, so there the
// stored 9 wins over 0. A pin outranks both: z leads tieBreaks with activity 10 and priority 1.
// With priority columns, a section for an unknown status is added only where a task needs it, so
// IN_REVIEW shows under priority-1 but not under priority-3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConversationKanbanOrganizerLayoutTest,
    ::testing::Values(
        LayoutCase{"emptyStatusBySections",
                   {},
                   Grouping::status,
                   Order::secondaryGrouping,
                   kStatusColumns,
                   {{"DONE", "priority-5:0() priority-4:0() priority-3:0() priority-2:0() priority-1:0()"}}},
        LayoutCase{"emptyStatusByActivity",
                   {},
                   Grouping::status,
                   Order::recentActivity,
                   kStatusColumns,
                   {{"DONE", "recent-activity:0()"}, {"OPEN", "recent-activity:0()"}}},
        LayoutCase{"emptyPriority",
                   {},
                   Grouping::priority,
                   Order::recentActivity,
                   kPriorityColumns,
                   {{"priority-3", "recent-activity:0()"}}},
        // An unknown status gets a column of its own after REJECTED.
        LayoutCase{"unknownStatusColumn",
                   {task("r1", "IN_REVIEW"), task("o1", "OPEN")},
                   Grouping::status,
                   Order::recentActivity,
                   kStatusColumns + QStringList{"IN_REVIEW"},
                   {{"IN_REVIEW", "recent-activity:1(r1)"}, {"OPEN", "recent-activity:1(o1)"}}},
        // Out-of-range priorities land in 3 but sort by their stored value: 9 before 5 before 0.
        LayoutCase{"outOfRangePriorities",
                   {task("p0", "OPEN", 0), task("p9", "OPEN", 9), task("p3", "OPEN", 3, 500), task("p5", "OPEN", 5)},
                   Grouping::status,
                   Order::secondaryGrouping,
                   kStatusColumns,
                   {{"OPEN", "priority-5:1(p5) priority-4:0() priority-3:3(p9,p0,p3) priority-2:0() priority-1:0()"}}},
        LayoutCase{"priorityColumnsByStatus",
                   {task("d", "DONE", 9), task("x", "IN_REVIEW", 1), task("o", "OPEN", 3, 2000), task("o2", "OPEN", 3)},
                   Grouping::priority,
                   Order::secondaryGrouping,
                   kPriorityColumns,
                   {{"priority-3", "DRAFT:0() OPEN:2(o,o2) EXECUTING:0() DONE:1(d) REJECTED:0()"},
                    {"priority-1", "DRAFT:0() OPEN:0() EXECUTING:0() DONE:0() REJECTED:0() IN_REVIEW:1(x)"}}},
        // Pinned first; then the stored priority (9 before 5); then lower-cased title, then id.
        LayoutCase{"tieBreaks",
                   {titled(task("b", "OPEN"), "Beta"), titled(task("a2", "OPEN"), "alpha"),
                    titled(task("a1", "OPEN"), "Alpha"), pinned(task("z", "OPEN", 1, 10)), task("p5", "OPEN", 5),
                    task("p9", "OPEN", 9)},
                   Grouping::status,
                   Order::recentActivity,
                   kStatusColumns,
                   {{"OPEN", "recent-activity:6(z,p9,p5,a1,a2,b)"}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// The headings the columns and sections show.
TEST(ConversationKanbanOrganizerLabelsTest, LabelsColumnsAndSections)
{
    const ConversationKanbanBoardData byStatus = ConversationKanbanOrganizer::build(
        {task("r1", "IN_REVIEW"), task("o1", "OPEN")}, ConversationKanbanGroupingMode::status,
        ConversationKanbanOrderMode::recentActivity);
    // A status without a fixed column still gets a readable heading, made of capitalised words
    // with the underscore turned into a space.
    EXPECT_EQ(column(byStatus, QStringLiteral("IN_REVIEW")).label, QStringLiteral("In Review"));
    EXPECT_EQ(column(byStatus, QStringLiteral("EXECUTING")).label, QStringLiteral("Executing"));
    EXPECT_EQ(column(byStatus, QStringLiteral("OPEN")).sections.front().label, QStringLiteral("Recent activity"));

    const ConversationKanbanBoardData byPriority = ConversationKanbanOrganizer::build(
        {task("o1", "OPEN")}, ConversationKanbanGroupingMode::priority, ConversationKanbanOrderMode::secondaryGrouping);
    const ConversationKanbanColumnData& third = column(byPriority, QStringLiteral("priority-3"));
    EXPECT_EQ(third.label, QStringLiteral("Priority 3"));
    EXPECT_EQ(third.count, 1);
    // Sections follow the status order, so index 1 is OPEN, after an empty DRAFT section at index
    // 0.
    EXPECT_EQ(third.sections[1].label, QStringLiteral("Open"));
}

// Day groups follow the local calendar, so the zone is pinned for these cases.
class ConversationKanbanOrganizerDoneDaysTest : public ::testing::Test {
protected:
    static qint64 local(int month, int day, int hour)
    {
        return testing::PinnedTimeZone::local(QDate(2026, month, day), hour);
    }
    // Completion and activity are set apart, because the day of a task comes from its completion
    // time if it has one.
    static ConversationSummary done(const char* id, std::optional<qint64> completedAt, qint64 activity = 1000)
    {
        ConversationSummary summary = task(id, "DONE", 3, activity);
        summary.completedAt = completedAt;
        return summary;
    }
    static QString doneColumn(const std::vector<ConversationSummary>& summaries)
    {
        // The board is a temporary that lives until describe has returned its own string, so no
        // reference into it escapes.
        return describe(column(ConversationKanbanOrganizer::build(summaries, Grouping::status, Order::recentActivity),
                               QStringLiteral("DONE")));
    }

private:
    // As a fixture member, the zone is in place before a test body turns its first local hour into
    // a timestamp.
    testing::PinnedTimeZone zone_{"America/New_York"};
};

TEST_F(ConversationKanbanOrganizerDoneDaysTest, GroupsRunsOfOneDayInDoneOrder)
{
    // Activity is equal for all three, so the order comes from the completion times, newest first:
    // ten, nine, fifth. By title, nine would have come before ten.
    const std::vector<ConversationSummary> tasks = {done("nine", local(3, 7, 9)), done("fifth", local(3, 5, 12)),
                                                    done("ten", local(3, 7, 10))};
    EXPECT_EQ(doneColumn(tasks), QStringLiteral("recent-activity:3(Mar 7, 2026[ten,nine],Mar 5, 2026[fifth])"));

    // A pinned task leads, so its day comes first even when it is older.
    std::vector<ConversationSummary> withPinned = tasks;
    withPinned[1].pinned = true;
    EXPECT_EQ(doneColumn(withPinned), QStringLiteral("recent-activity:3(Mar 5, 2026[fifth],Mar 7, 2026[ten,nine])"));

    // A pinned and an unpinned task of the same day make two groups with the same key.
    withPinned.push_back(done("alsoFifth", local(3, 5, 8)));
    // The sorted order is now fifth (pinned), ten, nine, alsoFifth. Only neighbours of the same
    // day are merged, which gives three groups, the first and last both for March 5. Code that
    // handles the entries must therefore not take a group's id as unique within its section.
    const ConversationKanbanBoardData board =
        ConversationKanbanOrganizer::build(withPinned, Grouping::status, Order::recentActivity);
    const auto& entries = column(board, QStringLiteral("DONE")).sections.front().entries;
    // Fatal on a mismatch, because the checks below index up to entry 2.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(std::get<ConversationKanbanDateGroupEntryData>(entries[0]).id, QStringLiteral("2026-03-05"));
    EXPECT_EQ(std::get<ConversationKanbanDateGroupEntryData>(entries[2]).id, QStringLiteral("2026-03-05"));
}

TEST_F(ConversationKanbanOrganizerDoneDaysTest, UncompletedTaskIsDatedByActivityThenUpdate)
{
    ConversationSummary byActivity = done("act", std::nullopt, local(3, 6, 10));
    // An activity of 0 counts as none, so the date has to come from the update time set next.
    ConversationSummary byUpdate = done("upd", std::nullopt, 0);
    byUpdate.updatedAt = local(3, 4, 10);
    // The tasks go in with the older one first and come out newest first, so the fallback dates
    // drive the sorting as well as the day labels. The check after it takes the same DONE column
    // in priority sections, where act is a plain card without a day group.
    EXPECT_EQ(doneColumn({byUpdate, byActivity}),
              QStringLiteral("recent-activity:2(Mar 6, 2026[act],Mar 4, 2026[upd])"));
    // The other columns are never grouped by day.
    EXPECT_EQ(
        describe(column(ConversationKanbanOrganizer::build({byActivity}, Grouping::status, Order::secondaryGrouping),
                        QStringLiteral("DONE"))),
        QStringLiteral("priority-5:0() priority-4:0() priority-3:1(act) priority-2:0() priority-1:0()"));
}

} // namespace
} // namespace quillory
