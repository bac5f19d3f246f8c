/*
 * Checks which tasks the projection returns and in what order, comparing mostly by id. Each test
 * builds records with task(), passes them to resolve() with a view state, an optional explicit
 * order, an optional project, a flag for separators and a status filter, and reads the result
 * through idsOf(). The filters and the explicit order decide which tasks take part; with grouping
 * on, status blocks and collapsed parts then shape the result.
 */
#include "application/notepad/notepad_conversation_projection.h"

#include "core/utils/time_utils.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace quillory {
namespace {

// Title and id are the same, and both times take the activity value, so a test that passes no
// activity gets tasks that tie on time.
ConversationListOrderRecord task(const QString& id, const QString& status, const QString& project = "p1",
                                 qint64 activity = 1000, bool pinned = false)
{
    ConversationListOrderRecord record;
    record.id = id;
    record.projectId = project;
    record.status = status;
    record.derivedTitle = id;
    record.updatedAt = activity;
    record.lastActivityAt = activity;
    record.pinned = pinned;
    record.priority = 3;
    return record;
}

QStringList idsOf(const std::vector<ConversationListOrderRecord>& records)
{
    QStringList ids;
    for (const auto& record : records) {
        ids.append(record.id);
    }
    return ids;
}

// Turns grouping on; the two lists name statuses and days of finished tasks that are folded away.
WorkspaceSidebarQuickActionModeViewState grouped(QStringList collapsedStatuses = {}, QStringList collapsedDays = {})
{
    WorkspaceSidebarQuickActionModeViewState state;
    state.isStatusGroupingEnabled = true;
    state.collapsedStatuses = std::move(collapsedStatuses);
    state.collapsedDoneDayKeys = std::move(collapsedDays);
    return state;
}

const ConversationStatusFilter allStatuses = ConversationStatusFilter::all();

TEST(NotepadConversationProjectionTest, FiltersByProjectAndStatusBeforeOrdering)
{
    const std::vector<ConversationListOrderRecord> records = {task("a", "DRAFT", "p1", 10), task("b", "OPEN", "p1", 20),
                                                              task("c", "DRAFT", "project_no_project", 30),
                                                              task("d", "DRAFT", "p2", 40)};
    // Without an explicit order the newest activity comes first: d (40), c (30), a (10). The
    // filter drops b for being OPEN, and no project means tasks of all projects.
    EXPECT_EQ(idsOf(NotepadConversationProjection::resolve(records, {}, std::nullopt, std::nullopt, true,
                                                           ConversationStatusFilter::selected({"DRAFT"}))),
              (QStringList{"d", "c", "a"}));
    EXPECT_EQ(
        idsOf(NotepadConversationProjection::resolve(records, {}, std::nullopt, QString("p1"), true, allStatuses)),
        (QStringList{"b", "a"}));
}

TEST(NotepadConversationProjectionTest, AnExplicitOrderDecidesWhichTasksAndInWhatOrder)
{
    const std::vector<ConversationListOrderRecord> records = {task("a", "DRAFT"), task("b", "OPEN"), task("c", "DONE")};
    // The order works as a selection too: x has no record and is skipped, the second c is ignored,
    // and b is left out because it is not named.
    EXPECT_EQ(idsOf(NotepadConversationProjection::resolve(records, {}, QStringList{"c", "x", "a", "c"}, std::nullopt,
                                                           true, allStatuses)),
              (QStringList{"c", "a"}));
    // An empty order is not the same as none: it selects no task, whereas std::nullopt selects
    // them all.
    EXPECT_TRUE(
        NotepadConversationProjection::resolve(records, {}, QStringList{}, std::nullopt, true, allStatuses).empty());
}

TEST(NotepadConversationProjectionTest, StatusGroupingArrangesBlocksAsTheTaskListDoes)
{
    const qint64 day = 86'400'000;
    // Noon keeps the offsets of a few milliseconds on the same calendar day, while one day less
    // falls on the day before.
    const qint64 base = QDateTime(QDate(2026, 3, 10), QTime(12, 0)).toMSecsSinceEpoch();
    ConversationListOrderRecord doneOld = task("doneOld", "DONE", "p1", base - day);
    ConversationListOrderRecord doneNew = task("doneNew", "DONE", "p1", base);
    // Activity runs against the expected block order: draft is the newest but comes after exec and
    // open, so sorting by time alone would fail. The task odd has a status outside the known ones
    // and is missing from every expected list.
    const std::vector<ConversationListOrderRecord> records = {task("draft", "DRAFT", "p1", base + 5),
                                                              task("open", "OPEN", "p1", base + 4),
                                                              task("exec", "EXECUTING", "p1", base + 3),
                                                              task("odd", "WAITING", "p1", base + 2),
                                                              task("pinnedDone", "DONE", "p1", base + 1, true),
                                                              doneOld,
                                                              doneNew,
                                                              task("rej", "REJECTED", "p1", base - 5)};
    // Made by the same helper from the time of doneOld, so the key names just that task's day and
    // leaves doneNew on another.
    const QString oldDay = time_utils::calendarDayKey(base - day);

    struct Case {
        const char* name;
        WorkspaceSidebarQuickActionModeViewState state;
        bool separators;
        QStringList expected;
    };
    // A collapsed status hides its tasks only while separators are shown, whereas a collapsed day
    // hides its finished tasks even without them. The pinned task stays in front in each case,
    // also when DONE is collapsed, because it belongs to the pinned block.
    const std::vector<Case> cases = {
        {"plain grouping", grouped(), true, {"pinnedDone", "exec", "open", "draft", "doneNew", "doneOld", "rej"}},
        {"DONE and OPEN collapsed, separators shown",
         grouped({"DONE", "OPEN"}),
         true,
         {"pinnedDone", "exec", "draft", "rej"}},
        {"OPEN collapsed, separators hidden",
         grouped({"OPEN"}),
         false,
         {"pinnedDone", "exec", "open", "draft", "doneNew", "doneOld", "rej"}},
        {"a done day collapsed, separators hidden",
         grouped({}, {oldDay}),
         false,
         {"pinnedDone", "exec", "open", "draft", "doneNew", "rej"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idsOf(NotepadConversationProjection::resolve(records, c.state, std::nullopt, std::nullopt,
                                                               c.separators, allStatuses)),
                  c.expected);
    }

    // Grouping is left at its default here, and the collapsed entries have no effect: seven of the
    // eight records come back, with only odd missing.
    WorkspaceSidebarQuickActionModeViewState flat;
    flat.collapsedStatuses = {"OPEN"};
    flat.collapsedDoneDayKeys = {oldDay};
    // Nothing is left out for being collapsed; a status none of the five names never passes a filter.
    EXPECT_EQ(
        NotepadConversationProjection::resolve(records, flat, std::nullopt, std::nullopt, true, allStatuses).size(),
        records.size() - 1);
}

// All three tasks share one activity time. "Alpha" and "alpha" are equal once lower-cased, so ids
// 0 and 1 decide between them, and "beta" follows. The explicit order 2, 1, 0 selects the tasks
// but does not set their order within the finished block.
TEST(NotepadConversationProjectionTest, FinishedTasksOfOneMomentAreOrderedByLowerCasedTitleThenId)
{
    ConversationListOrderRecord b = task("2", "DONE");
    b.derivedTitle = "beta";
    ConversationListOrderRecord a = task("1", "DONE");
    a.derivedTitle = "Alpha";
    ConversationListOrderRecord a2 = task("0", "DONE");
    a2.derivedTitle = "alpha";
    WorkspaceSidebarQuickActionModeViewState state = grouped();
    EXPECT_EQ(idsOf(NotepadConversationProjection::resolve({b, a, a2}, state, QStringList{"2", "1", "0"}, std::nullopt,
                                                           true, allStatuses)),
              (QStringList{"0", "1", "2"}));
}

} // namespace
} // namespace quillory
