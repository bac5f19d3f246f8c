/*
 * Checks how search hits and a task list become the rows of a results view: tiles, plus separators
 * for status, completion day and priority. A test adds tasks in list order, passes hits in rank
 * order to build together with a config, and compares the rows as short texts made by describe.
 * Hits and tasks meet by task id, and a hit whose task is not in the list is dropped unless stale
 * results are included. Task fields decide grouping and order, while rank settles what is left
 * equal.
 */
#include "application/search/workspace_search_results_organizer.h"

#include "core/quillory_error.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Config = WorkspaceSearchResultsOrganizerConfig;
using Entry = WorkspaceSearchResultsEntry;

// Days are grouped by local date, so the time is built in the local zone. Noon lies far from both
// midnights, which keeps the expected day key the same wherever the test runs.
qint64 localNoon(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0)).toMSecsSinceEpoch();
}

// The defaults let a test name only the fields it is about. Designated initializers must follow
// the order of declaration, so moving a field here breaks the calls that use it with others.
struct Task {
    QString id;
    QString status = "OPEN";
    qint64 activity = 1000;
    bool pinned = false;
    qint64 priority = 3;
    std::optional<qint64> completedAt;
    QString title = "Task";
};

// Title and project differ on purpose from those given to tasks, so a test can see whether a tile
// took its texts from the task or from the hit.
DialogSearchResult hit(const QString& dialogId, const QString& taskId, const QString& status = "OPEN")
{
    return {dialogId, taskId, "Hit title " + taskId, status, "Hit project", "a <mark>deploy</mark> step"};
}

// Rows as short texts: "S:OPEN 2", "S:DONE 3 collapsed", "D:2025-03-05 Mar 5, 2025 2", "P:5", "dialog:d1".
QStringList describe(const WorkspaceSearchResultsViewData& data)
{
    QStringList rows;
    for (const Entry& entry : data.entries) {
        switch (entry.kind) {
        case Entry::Kind::dialog:
            // A tile is read for dialog rows only; separator rows are described from their own
            // fields.
            rows.append(entry.tile->result().stableKey());
            break;
        case Entry::Kind::statusSeparator:
            rows.append(
                QString("S:%1 %2%3").arg(entry.status).arg(entry.count).arg(entry.collapsed ? " collapsed" : ""));
            break;
        case Entry::Kind::prioritySeparator:
            rows.append(QString("P:%1").arg(entry.priority));
            break;
        case Entry::Kind::doneDaySeparator:
            // Key and label go in through one call, which fills both places at once, so a percent
            // sign in either is not taken for a place marker. The count and the collapsed suffix
            // then fill the remaining two.
            rows.append(QString("D:%1 %2 %3%4")
                            .arg(entry.dayKey, entry.label)
                            .arg(entry.count)
                            .arg(entry.collapsed ? " collapsed" : ""));
            break;
        }
    }
    return rows;
}

class WorkspaceSearchResultsOrganizerTest : public ::testing::Test {
protected:
    // In the caller's list order.
    std::vector<ConversationSummary> summaries;

    void add(const Task& task)
    {
        ConversationSummary summary;
        summary.id = task.id;
        summary.status = task.status;
        summary.derivedTitle = task.title;
        // One activity value feeds both timestamps, so the expected order does not depend on which
        // of them is read.
        summary.lastActivityAt = task.activity;
        summary.updatedAt = task.activity;
        summary.completedAt = task.completedAt;
        summary.pinned = task.pinned;
        summary.priority = task.priority;
        summary.projectName = "Work";
        summaries.push_back(summary);
    }

    // Each call takes its own copy of the summaries, so tasks added afterwards do not alter view
    // data already built.
    WorkspaceSearchResultsViewData build(const Config& config, const std::vector<DialogSearchResult>& results) const
    {
        return WorkspaceSearchResultsOrganizer::build(
            config, WorkspaceSearchResultsTasks(std::make_shared<const std::vector<ConversationSummary>>(summaries)),
            std::make_shared<const std::vector<DialogSearchResult>>(results));
    }
};

TEST_F(WorkspaceSearchResultsOrganizerTest, NoTilesWithoutLiveResults)
{
    EXPECT_EQ(build({}, {}), WorkspaceSearchResultsViewData{});
    // The hit names a task that is not in the list, and stale results are off by default, so the
    // view equals an empty one rather than holding a blank tile.
    EXPECT_EQ(build({}, {hit("d1", "gone")}), WorkspaceSearchResultsViewData{});
    EXPECT_EQ(build({}, {}).countLabel(), "0 found");
}

TEST_F(WorkspaceSearchResultsOrganizerTest, AStaleHitIsShownFromItsOwnTextsWhileSummariesLoad)
{
    add({.id = "t1", .activity = 50, .title = "Live title"});
    const WorkspaceSearchResultsViewData data =
        build({.includeStaleResults = true}, {hit("d1", "gone", "DONE"), hit("d2", "t1")});
    // The stale hit ranks first in the results but is placed after the live one.
    EXPECT_EQ(describe(data), QStringList({"dialog:d2", "dialog:d1"}));
    const WorkspaceSearchDialogTileData& live = *data.entries[0].tile;
    const WorkspaceSearchDialogTileData& stale = *data.entries[1].tile;
    EXPECT_EQ(live.title(), "Live title");
    EXPECT_EQ(live.projectName(), "Work");
    EXPECT_EQ(stale.title(), "Hit title gone");
    EXPECT_EQ(stale.status(), "DONE");
    EXPECT_EQ(stale.preview(), "a <mark>deploy</mark> step");
    // With no task to read, the completion time falls back to 0, the priority to 3 and the pin to
    // false. Grouping and ordering work from these values.
    EXPECT_EQ(stale.effectiveCompletedAt(), 0);
    EXPECT_EQ(stale.priority(), 3);
    EXPECT_FALSE(stale.pinned());

    // With a null summary and no fallback value, resolving a tile throws instead of returning a
    // half-filled one.
    const DialogSearchResult gone = hit("d1", "gone");
    EXPECT_THROW(WorkspaceSearchDialogTileData::resolve(nullptr, std::nullopt, false, 0, gone), StateError);
}

TEST_F(WorkspaceSearchResultsOrganizerTest, ClassicOrderPinnedThenLatestThenTitleThenRank)
{
    add({.id = "old", .activity = 100});
    add({.id = "new", .activity = 900});
    add({.id = "pin", .activity = 1, .pinned = true});
    add({.id = "b", .activity = 500, .title = "beta"});
    add({.id = "a", .activity = 500, .title = "Alpha"});
    // The rank order disagrees with the expected order at each rule. The pinned task has the
    // lowest activity yet leads, "Alpha" precedes "beta" at equal activity 500 although d-b ranks
    // higher, and only the two hits of "new" keep their rank order. The stale hit ends up last.
    const std::vector<DialogSearchResult> results = {hit("d-old", "old"), hit("d-b", "b"), hit("d-stale", "gone"),
                                                     hit("d-new", "new"), hit("d-a", "a"), hit("d-pin", "pin"),
                                                     hit("d-new2", "new")};
    EXPECT_EQ(describe(build({.includeStaleResults = true}, results)),
              QStringList({"dialog:d-pin", "dialog:d-new", "dialog:d-new2", "dialog:d-a", "dialog:d-b", "dialog:d-old",
                           "dialog:d-stale"}));
}

TEST_F(WorkspaceSearchResultsOrganizerTest, RepositoryOrderFollowsTheTaskListAndKeepsATasksPromptsTogether)
{
    // The list holds t2, then t1; t3 is not in it.
    for (const char* id : {"t2", "t1"}) {
        add({.id = id});
    }
    // Rank alone would give a, b, c, d. The list puts t2 before t1, which moves c to the front, b
    // and d stay together in rank order under t1, and a goes last because t3 is not listed.
    const std::vector<DialogSearchResult> results = {hit("a", "t3"), hit("b", "t1"), hit("c", "t2"), hit("d", "t1")};
    EXPECT_EQ(
        describe(build({.orderingMode = WorkspaceSearchResultsOrderingMode::repository, .includeStaleResults = true},
                       results)),
        QStringList({"dialog:c", "dialog:b", "dialog:d", "dialog:a"}));
}

TEST_F(WorkspaceSearchResultsOrganizerTest, PrioritySeparatorsHeadEveryRunOfOnePriority)
{
    // Falling activity fixes the order p5a, p5b, p3, p5c, odd. Separators do not regroup the
    // tiles: a new one appears whenever the priority changes, so P:5 occurs twice. The
    // out-of-range priority 42 is shown as 3.
    add({.id = "p5a", .activity = 4, .priority = 5});
    add({.id = "p5b", .activity = 3, .priority = 5});
    add({.id = "p3", .activity = 2, .priority = 3});
    add({.id = "p5c", .activity = 1, .priority = 5});
    add({.id = "odd", .activity = 0, .priority = 42});
    const std::vector<DialogSearchResult> results = {hit("a", "p5a"), hit("b", "p5b"), hit("c", "p3"), hit("d", "p5c"),
                                                     hit("e", "odd")};
    EXPECT_EQ(describe(build({.isPriorityGroupingEnabled = true}, results)),
              QStringList({"P:5", "dialog:a", "dialog:b", "P:3", "dialog:c", "P:5", "dialog:d", "P:3", "dialog:e"}));
    // Hiding the separators leaves the order of the tiles untouched.
    EXPECT_EQ(describe(build({.isPriorityGroupingEnabled = true, .showPrioritySeparators = false}, results)),
              QStringList({"dialog:a", "dialog:b", "dialog:c", "dialog:d", "dialog:e"}));
}

// Shares one set of six tasks and seven hits covering a pinned task, four statuses and two
// completion days, so the cases differ by config alone.
class StatusGroupingTest : public WorkspaceSearchResultsOrganizerTest {
protected:
    const qint64 march5 = localNoon(2025, 3, 5);
    const qint64 march4 = localNoon(2025, 3, 4);
    std::vector<DialogSearchResult> results;

    void SetUp() override
    {
        // Pinned and completed at once: it is placed ahead of the groups and is not counted in the
        // DONE separator, which therefore reads 3 and not 4.
        add({.id = "pinned", .status = "DONE", .activity = 10, .pinned = true});
        add({.id = "open", .status = "OPEN", .activity = 9});
        add({.id = "exec", .status = "EXECUTING", .activity = 8});
        add({.id = "done5", .status = "DONE", .activity = 7, .completedAt = march5});
        add({.id = "done4", .status = "DONE", .activity = 6, .completedAt = march4});
        add({.id = "rejected", .status = "REJECTED", .activity = 5});
        // Two prompts of one completed task, ranked d-b before d-a.
        results = {hit("d-open", "open"),  hit("d-b", "done5"),    hit("d-exec", "exec"), hit("d-rej", "rejected"),
                   hit("d-pin", "pinned"), hit("d-four", "done4"), hit("d-a", "done5")};
    }
};

TEST_F(StatusGroupingTest, GroupsByStatusWithCompletedHitsByDay)
{
    struct Case {
        const char* name;
        Config config;
        QStringList expected;
    };
    // Separator counts are hits, not tasks: March 5 has one completed task with two hits, March 4
    // one task with one. Together they make up the 3 of the DONE group.
    const QString day5 = "D:2025-03-05 Mar 5, 2025 2";
    const QString day4 = "D:2025-03-04 Mar 4, 2025 1";
    // Groups come in the order EXECUTING, OPEN, DONE, REJECTED, whatever the activity says, and
    // later days come before earlier ones. Collapsing a status removes its day separators along
    // with its tiles, while collapsing a day keeps that day's separator.
    const std::vector<Case> cases = {
        {"separators shown",
         {.isStatusGroupingEnabled = true},
         {"dialog:d-pin", "S:EXECUTING 1", "dialog:d-exec", "S:OPEN 1", "dialog:d-open", "S:DONE 3", day5, "dialog:d-b",
          "dialog:d-a", day4, "dialog:d-four", "S:REJECTED 1", "dialog:d-rej"}},
        {"collapsed status keeps its full count",
         {.isStatusGroupingEnabled = true, .collapsedStatuses = {"DONE", "OPEN"}},
         {"dialog:d-pin", "S:EXECUTING 1", "dialog:d-exec", "S:OPEN 1 collapsed", "S:DONE 3 collapsed", "S:REJECTED 1",
          "dialog:d-rej"}},
        {"collapsed day hides only its own tiles",
         {.isStatusGroupingEnabled = true, .collapsedDoneDayKeys = {"2025-03-05"}},
         {"dialog:d-pin", "S:EXECUTING 1", "dialog:d-exec", "S:OPEN 1", "dialog:d-open", "S:DONE 3",
          day5 + " collapsed", day4, "dialog:d-four", "S:REJECTED 1", "dialog:d-rej"}},
        {"without status separators collapsed statuses are ignored but days stay",
         {.isStatusGroupingEnabled = true, .showStatusSeparators = false, .collapsedStatuses = {"DONE"}},
         {"dialog:d-pin", "dialog:d-exec", "dialog:d-open", day5, "dialog:d-b", "dialog:d-a", day4, "dialog:d-four",
          "dialog:d-rej"}},
        {"priority grouping too: no day or priority separators",
         {.isStatusGroupingEnabled = true, .isPriorityGroupingEnabled = true},
         {"dialog:d-pin", "S:EXECUTING 1", "dialog:d-exec", "S:OPEN 1", "dialog:d-open", "S:DONE 3", "dialog:d-b",
          "dialog:d-a", "dialog:d-four", "S:REJECTED 1", "dialog:d-rej"}},
        {"status filter drops the other statuses",
         {.statusFilter = ConversationStatusFilter::selected({"DONE"}), .isStatusGroupingEnabled = true},
         {"dialog:d-pin", "S:DONE 3", day5, "dialog:d-b", "dialog:d-a", day4, "dialog:d-four"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(build(c.config, results)), c.expected) << c.name;
    }
}

TEST_F(StatusGroupingTest, TheCountIncludesTilesHiddenInCollapsedGroups)
{
    // With all four statuses collapsed only the pinned tile stays visible, yet the total is 7, the
    // pinned hit included.
    const WorkspaceSearchResultsViewData data = build(
        {.isStatusGroupingEnabled = true, .collapsedStatuses = {"EXECUTING", "OPEN", "DONE", "REJECTED"}}, results);
    EXPECT_EQ(data.resultCount, 7);
    EXPECT_EQ(data.countLabel(), "7 found");
    // A filtered status is left out of the count, unlike a collapsed one. The pinned hit is DONE,
    // so being pinned does not carry it past the OPEN filter.
    EXPECT_EQ(build({.statusFilter = ConversationStatusFilter::selected({"OPEN"})}, results).resultCount, 1);
}

TEST_F(WorkspaceSearchResultsOrganizerTest, OnlyPinnedHitsNeedNoSeparator)
{
    // The only hit is pinned and sits outside the groups, so the DONE group is empty and gets no
    // separator even with grouping on.
    add({.id = "pin", .status = "DONE", .pinned = true});
    EXPECT_EQ(describe(build({.isStatusGroupingEnabled = true}, {hit("d", "pin")})), QStringList({"dialog:d"}));
}

TEST_F(WorkspaceSearchResultsOrganizerTest, AStaleCompletedHitFallsOnTheDayOfTimeZero)
{
    const WorkspaceSearchResultsViewData data =
        build({.isStatusGroupingEnabled = true, .includeStaleResults = true}, {hit("d", "gone", "DONE")});
    // The three rows are the status separator, the day separator and the tile. The size is
    // asserted first because the lines below index into the entries.
    ASSERT_EQ(data.entries.size(), 3U);
    EXPECT_EQ(data.entries[1].kind, Entry::Kind::doneDaySeparator);
    // The expected key is computed rather than written out, because time zero falls on 1970-01-01
    // or, west of Greenwich, on 1969-12-31 in local time.
    EXPECT_EQ(data.entries[1].dayKey, QDateTime::fromMSecsSinceEpoch(0).date().toString("yyyy-MM-dd"));
}

} // namespace
} // namespace quillory
