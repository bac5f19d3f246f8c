/*
 * Checks that a sidebar task list kept up to date through library changes always ends up showing
 * what a newly started one would show. The fixture seeds a library, starts a long-lived follower
 * on it and keeps it alive while SQL scripts are committed. After a change, a second controller
 * loads the same library through the same repositories and quick actions, and its rows serve as
 * the expected result. A signal log on the follower's model also shows how it got there, so that a
 * reset or a needless move fails even where the final rows are right. Writes have to settle before
 * rows are read.
 */
#include "application/workspace/sidebar/sidebar_task_list_controller.h"

#include "application/workspace/sidebar/workspace_sidebar_quick_action_controller.h"
#include "core/conversation_status_filter.h"
#include "core/utils/time_utils.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/project_repository.h"
#include "support/manual_timer_factory.h"
#include "support/model_signal_log.h"
#include "support/seeded_id_generator.h"
#include "support/test_library_database.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <functional>

namespace quillory {
namespace {

using testing::ModelSignalLog;
using testing::SeededIdGenerator;
using testing::TestLibraryDatabase;

// The same id is the default project of newTask(), so added tasks pass the follower's project
// filter unless a change names another project.
const QString kProject = QStringLiteral("p1");
// The SQL of the changes writes the same hour out as 3600000.
constexpr qint64 kHourMs = 3'600'000;

// Seeded tasks are t0 to t23. The scripts write these ids out as literals, while added tasks take
// n1, n2 and so on, so the two never collide.
QString taskId(int task)
{
    return QStringLiteral("t%1").arg(task);
}

// How the list is shown while the changes arrive.
struct ListMode {
    // Becomes the suffix of the test's name, so it has to be unique within its suite and hold only
    // characters that googletest allows there.
    const char* name;
    // Runs on the quick actions before the follower gets its project filter, so the first load
    // already happens in this mode.
    std::function<void(WorkspaceSidebarQuickActionController&)> apply;
    // Handed to the follower and to the fresh controller alike; if the two differed, their rows
    // could not be compared.
    bool statusSeparators = true;
};

// One committed change of the library.
struct LibraryChange {
    // Shown as the trace of a failing step, since one test runs the whole list of changes.
    const char* name;
    // May hold several statements separated by semicolons; they run in one write and so reach the
    // list as a single change.
    QString sql;
};

// The statement that adds a task to the project with the activity (and creation) time `activity`,
// an SQL expression; a finished one finished then.
QString newTask(const char* id, const char* status, const char* activity, const char* derivedTitle = "x",
                const char* preview = "Preview", int pinned = 0, const char* project = "p1")
{
    // The subquery works the activity out once as t, and all the time columns take that value. The
    // CASE has no ELSE, so completed_at stays NULL unless the status is DONE. The first arg() call
    // fills %1 to %5 together; the next two each take the lowest marker left, %6 for pinned and
    // then %7 for the project, so the order of the calls matters.
    return QStringLiteral(
               "INSERT INTO conversations (id, project_id, title, status, derived_title, preview_text, "
               "dialog_count, open_dialog_count, pinned, priority, created_at, updated_at, last_activity_at, "
               "completed_at) SELECT '%1', '%7', 'New %1', '%2', '%4', '%5', 1, 1, %6, 3, t, t, t, "
               "CASE '%2' WHEN 'DONE' THEN t END FROM (SELECT %3 AS t)")
        .arg(QLatin1String(id), QLatin1String(status), QLatin1String(activity), QLatin1String(derivedTitle),
             QLatin1String(preview))
        .arg(pinned)
        .arg(QLatin1String(project));
}

// The changes run in this order on one library and build on each other, so moving or removing one
// can empty another of its meaning. For example, t4 leaves REJECTED for BLOCKED, then the
// remaining rejected tasks become drafts, and only thus does t1 later enter a group that was gone.
// Likewise n4 must have come without a preview before the write that adds n12 can give it one.
const std::vector<LibraryChange>& changes()
{
    // Built on the first call and shared by all modes; each test starts from its own library, so
    // only the texts are shared.
    static const std::vector<LibraryChange> all = {
        {"a status change between two shown groups", "UPDATE conversations SET status = 'EXECUTING' WHERE id = 't5'"},
        {"a task finished today",
         "UPDATE conversations SET status = 'DONE', completed_at = last_activity_at + 1 WHERE id = 't11'"},
        {"a finished task opened again",
         "UPDATE conversations SET status = 'OPEN', completed_at = NULL WHERE id = 't2'"},
        {"a status of its own, a new group", "UPDATE conversations SET status = 'BLOCKED' WHERE id = 't4'"},
        {"the last tasks of a group leave it", "UPDATE conversations SET status = 'DRAFT' WHERE status = 'REJECTED'"},
        {"a preview emptied", "UPDATE conversations SET preview_text = '' WHERE id = 't7'"},
        {"a preview reworded", "UPDATE conversations SET preview_text = 'Other words' WHERE id = 't13'"},
        {"the pinned task's status", "UPDATE conversations SET status = 'EXECUTING' WHERE id = 't0'"},
        {"a finished task moved to another day",
         "UPDATE conversations SET completed_at = completed_at - 72 * 3600000 WHERE id = 't8'"},
        {"a task pinned", "UPDATE conversations SET pinned = 1 WHERE id = 't9'"},
        {"a task renamed", "UPDATE conversations SET title = 'aaa first by name' WHERE id = 't15'"},
        {"a rename that puts a task before another of the same activity",
         "UPDATE conversations SET title = 'A first' WHERE id = 't23'"},
        {"a task with new activity", "UPDATE conversations SET last_activity_at = last_activity_at + 100 * 3600000 "
                                     "WHERE id = 't17'"},
        {"two statuses in one write",
         "UPDATE conversations SET status = CASE id WHEN 't19' THEN 'OPEN' ELSE 'DONE' END WHERE id IN ('t19', 't21')"},
        {"a task deleted", "DELETE FROM conversations WHERE id = 't20'"},
        {"a status change to a later group", "UPDATE conversations SET status = 'DRAFT' WHERE id = 't7'"},
        {"a task that goes first in its new group", "UPDATE conversations SET status = 'OPEN' WHERE id = 't1'"},
        {"a task that goes last in its new group", "UPDATE conversations SET status = 'EXECUTING' WHERE id = 't22'"},
        {"a task into a group that was gone", "UPDATE conversations SET status = 'REJECTED' WHERE id = 't1'"},
        {"the only task of a group leaves it", "UPDATE conversations SET status = 'OPEN' WHERE id = 't1'"},
        {"a task of the status of its own back to a known one",
         "UPDATE conversations SET status = 'DRAFT' WHERE id = 't4'"},
        {"a new task, the latest", newTask("n1", "OPEN", "(SELECT MAX(last_activity_at) + 1 FROM conversations)")},
        {"a new task in the middle of its group",
         newTask("n2", "OPEN", "(SELECT last_activity_at + 1 FROM conversations WHERE id = 't12')")},
        {"a new task of another's activity, placed by its title",
         newTask("n3", "OPEN", "(SELECT last_activity_at FROM conversations WHERE id = 't18')", "a")},
        {"a new task without a preview",
         newTask("n4", "DRAFT", "(SELECT MIN(last_activity_at) - 1 FROM conversations)", "x", "")},
        {"new tasks of two groups in one write",
         newTask("n5", "EXECUTING", "(SELECT MAX(last_activity_at) FROM conversations WHERE status = 'EXECUTING')") +
             "; " + newTask("n6", "REJECTED", "(SELECT MIN(last_activity_at) - 1 FROM conversations)")},
        {"new tasks of two groups, the later in the list in the earlier group",
         newTask("n15", "OPEN", "(SELECT MAX(last_activity_at) + 1 FROM conversations)") + "; " +
             newTask("n16", "EXECUTING", "(SELECT MIN(last_activity_at) - 1 FROM conversations)")},
        {"a new finished task", newTask("n7", "DONE", "(SELECT MAX(last_activity_at) - 1 FROM conversations)")},
        {"a new pinned task",
         newTask("n8", "OPEN", "(SELECT MIN(last_activity_at) FROM conversations)", "x", "Preview", 1)},
        {"a new task of a status of its own",
         newTask("n9", "BLOCKED", "(SELECT MAX(last_activity_at) FROM conversations)")},
        {"a new task whose group is gone",
         "UPDATE conversations SET status = 'OPEN' WHERE status = 'REJECTED'; " +
             newTask("n10", "REJECTED", "(SELECT MAX(last_activity_at) FROM conversations)")},
        {"a new task and a reworded preview in one write",
         "UPDATE conversations SET preview_text = 'Reworded' WHERE id = 't9'; " +
             newTask("n11", "OPEN", "(SELECT MAX(last_activity_at) + 1 FROM conversations)")},
        {"a new task and a preview that comes in one write",
         "UPDATE conversations SET preview_text = 'Now there' WHERE id = 'n4'; " +
             newTask("n12", "DRAFT", "(SELECT MAX(last_activity_at) + 1 FROM conversations)")},
        {"a new task and a status change between groups in one write",
         "UPDATE conversations SET status = 'EXECUTING' WHERE id = 't6'; " +
             newTask("n13", "EXECUTING", "(SELECT MAX(last_activity_at) + 1 FROM conversations)")},
        {"a new task of another project",
         "INSERT INTO projects (id, name, normalized_name, created_at, updated_at) VALUES ('p2', 'Other', 'other', 1, "
         "1); " +
             newTask("n14", "OPEN", "(SELECT MAX(last_activity_at) + 1 FROM conversations)", "x", "Preview", 0, "p2")},
    };
    return all;
}

// A project of 24 tasks: the statuses cycle through OPEN, EXECUTING, DONE, DRAFT, REJECTED and
// OPEN again, the first task is pinned, finished tasks lie on several days, one preview is empty,
// and two open tasks share their activity.
class SidebarTaskListFollowTest : public ::testing::TestWithParam<ListMode> {
protected:
    // Members are built before this body runs, so the follower and the model tester already exist
    // while the library is filled. The mode and the separators are set before the project filter,
    // and the settling at the end leaves a loaded list for the test to start from.
    SidebarTaskListFollowTest()
    {
        library.insertProject(kProject, QStringLiteral("Work"));
        const qint64 start = library.clock().nowMs();
        library.write<void>([start](WriteContext& context) {
            // OPEN stands at both ends of the cycle, so there are eight open tasks (0, 5, 6, 11,
            // 12, 17, 18, 23) and four of each other status.
            const QStringList statuses = {QStringLiteral("OPEN"),  QStringLiteral("EXECUTING"), QStringLiteral("DONE"),
                                          QStringLiteral("DRAFT"), QStringLiteral("REJECTED"),  QStringLiteral("OPEN")};
            for (int task = 0; task < 24; ++task) {
                // The last task shares its times with t18, another open task: between them the
                // list's order falls to their titles and the repository's to their ids.
                const qint64 time = start - qint64{task == 23 ? 18 : task} * 7 * kHourMs;
                // With six entries, task 8 gives 8 % 6 = 2, which is DONE. Tests name tasks by
                // this rule: t5 is open, t7 is executing, t12 is open.
                const QString status = statuses.at(task % statuses.size());
                // Priorities run 1, 2, 3 and start over, which gives the modes grouped by priority
                // several groups. Only finished tasks get a completed_at, equal to their activity:
                // t2 lies 14 hours before the start, t8 56, t14 98 and t20 140. These are 42 hours
                // apart, so no two share a calendar day.
                context.connection().execute(
                    QStringLiteral("INSERT INTO conversations (id, project_id, title, status, derived_title, "
                                   "preview_text, dialog_count, open_dialog_count, pinned, priority, created_at, "
                                   "updated_at, last_activity_at, completed_at) "
                                   "VALUES (?, ?, ?, ?, 'x', ?, 2, 1, ?, ?, ?, ?, ?, ?)"),
                    {taskId(task), kProject, QStringLiteral("Task %1").arg(task), status,
                     task == 3 ? QString() : QStringLiteral("Preview of %1").arg(task), qint64{task == 0 ? 1 : 0},
                     qint64{1 + task % 3}, time, time, time,
                     status == QStringLiteral("DONE") ? SqlValue(time) : SqlValue()});
            }
        });
        GetParam().apply(quickActions);
        // Must stay in step with the settings in freshlyShown(), as must the project filter below.
        follower.setSeparatorVisibility(GetParam().statusSeparators, true);
        follower.setProjectFilter(kProject);
        library.settle();
    }

    // Commits a script as one write and waits until the follower has had its chance to react;
    // reading the rows without settling could still see the old list.
    void write(const QString& sql)
    {
        // The script is captured by value, so the callback does not depend on the caller's string.
        library.write<void>([sql](WriteContext& context) {
            context.connection().executeScript(sql);
            // The note is the same for every script, also for those that insert or delete tasks,
            // so its kind does not tell the follower what happened to which task.
            context.noteChange(QStringLiteral("conversations"), TableChangeKind::update);
        });
        library.settle();
    }

    // What a list shows: its rows and the previews its tiles read from the details cache.
    struct Shown {
        // Copied out of the model, so a result stays as it was when the model changes later or its
        // controller is gone.
        std::vector<SidebarListRow> rows;
        QStringList previews;
    };

    // Previews are asked for through the model's role, as a view would do it, because the records
    // alone would not reveal an outdated text. There is one preview for each row, separators
    // included, so both lists have the same indexes.
    static Shown shown(const SidebarEntryListModel& model)
    {
        Shown result{model.records(), {}};
        for (int row = 0; row < model.rowCount(); ++row) {
            result.previews.append(model.index(row).data(SidebarEntryListModel::PreviewTextRole).toString());
        }
        return result;
    }

    // What a controller that starts on the library as it is now shows.
    Shown freshlyShown()
    {
        // Shares the repositories, quick actions and timers with the follower but has its own
        // model, so it loads without any earlier rows to build on. It is destroyed on return,
        // which is why the result is passed back by value.
        SidebarTaskListController fresh(conversations, projects, quickActions, timers);
        fresh.setSeparatorVisibility(GetParam().statusSeparators, true);
        fresh.setProjectFilter(kProject);
        library.settle();
        return shown(fresh.model());
    }

    // The order of the members matters: each is built from those above it and destroyed before
    // them. The follower takes the repositories, the quick actions and the timers, so all of them
    // must come first.
    TestLibraryDatabase library;
    SeededIdGenerator ids{7};
    ConversationRepository conversations{library.database(), ids, library.clock()};
    ProjectRepository projects{library.database(), ids, library.clock()};
    // One object serves the follower and the fresh controllers, so a mode changed here applies to
    // both sides of a comparison.
    WorkspaceSidebarQuickActionController quickActions;
    testing::ManualTimerFactory timers{library.clock()};
    SidebarTaskListController follower{conversations, projects, quickActions, timers};
    // Watches the follower's model from before its first load and aborts the run as soon as a
    // signal and the model's contents disagree. It comes last so that it goes before the model
    // does.
    QAbstractItemModelTester tester{&follower.model(), QAbstractItemModelTester::FailureReportingMode::Fatal};
};

// All changes run in one test on one library, so the follower carries its state from one to the
// next, and a slip that only shows some steps later is caught too.
TEST_P(SidebarTaskListFollowTest, FollowsEachChangeToWhatAFreshListShows)
{
    // Created after the first load has settled, so only signals caused by the changes count.
    ModelSignalLog log(follower.model());
    for (const LibraryChange& change : changes()) {
        SCOPED_TRACE(change.name);
        write(change.sql);
        const Shown expected = freshlyShown();
        const Shown followed = shown(follower.model());
        // Stops at the first wrong list, as the later changes would start from rows that are
        // already off. A wrong preview is only noted and the run goes on.
        ASSERT_EQ(followed.rows, expected.rows);
        EXPECT_EQ(followed.previews, expected.previews);
    }
    // Equal rows could also come from rebuilding the model each time; this rules that out for the
    // whole run.
    EXPECT_EQ(log.resets, 0);
}

// The known days depend on the grouping alone: modes that hide separators, collapse the finished
// group or filter by status still expect all four.
TEST_P(SidebarTaskListFollowTest, KnowsEveryFinishedDayWhileTheyAreListedByDay)
{
    // The finished tasks t2, t8, t14 and t20; none while the list is not grouped by status alone.
    QSet<QString> expected;
    if (quickActions.isStatusGroupingEnabled() && !quickActions.isPriorityGroupingEnabled()) {
        for (const int task : {2, 8, 14, 20}) {
            // Repeats the fixture's time formula, 7 hours for each task number, so both must
            // change together. For t8 that is 56 hours before now.
            expected.insert(time_utils::calendarDayKey(library.clock().nowMs() - qint64{task} * 7 * kHourMs));
        }
    }
    EXPECT_EQ(follower.doneDayKeys(), expected);

    // Collapsed days stay known, so that they can all be opened again.
    follower.collapseAllDoneDays();
    EXPECT_EQ(follower.doneDayKeys(), expected);
}

// Runs both tests above in eight modes. Each function changes only what sets its mode apart and
// leaves the other quick actions at their defaults.
INSTANTIATE_TEST_SUITE_P(
    Modes, SidebarTaskListFollowTest,
    ::testing::Values(ListMode{"byStatus", [](WorkspaceSidebarQuickActionController&) {}},
                      ListMode{"byStatusWithoutSeparators", [](WorkspaceSidebarQuickActionController&) {}, false},
                      ListMode{"openAndDoneOnly",
                               [](WorkspaceSidebarQuickActionController& actions) {
                                   // Here a status change can also take a task out of the list or
                                   // bring it in: t5 vanishes when it goes from OPEN to EXECUTING.
                                   actions.setCurrentStatusFilter(ConversationStatusFilter::selected(
                                       {QStringLiteral("OPEN"), QStringLiteral("DONE")}));
                               }},
                      ListMode{"openCollapsed",
                               [](WorkspaceSidebarQuickActionController& actions) {
                                   actions.toggleCurrentCollapsedStatus(QStringLiteral("OPEN"));
                               }},
                      ListMode{"doneCollapsed",
                               [](WorkspaceSidebarQuickActionController& actions) {
                                   actions.toggleCurrentCollapsedStatus(QStringLiteral("DONE"));
                               }},
                      ListMode{"byStatusAndPriority",
                               [](WorkspaceSidebarQuickActionController& actions) {
                                   actions.setCurrentPriorityGroupingEnabled(true);
                               }},
                      ListMode{"byPriority",
                               [](WorkspaceSidebarQuickActionController& actions) {
                                   // Both calls are needed: status grouping left on would give the
                                   // mode before this one, and priority grouping left off would
                                   // give the flat list.
                                   actions.setCurrentStatusGroupingEnabled(false);
                                   actions.setCurrentPriorityGroupingEnabled(true);
                               }},
                      ListMode{"flat",
                               [](WorkspaceSidebarQuickActionController& actions) {
                                   actions.setCurrentStatusGroupingEnabled(false);
                               }}),
    [](const ::testing::TestParamInfo<ListMode>& info) { return std::string(info.param.name); });

// A suite of its own, so that tests counting exact signals run only in the modes listed for it
// below and not in all of the fixture's modes.
class SidebarTaskListMoveTest : public SidebarTaskListFollowTest {};

// Going from one shown group to another should be a single move, not a remove and an insert. The
// activity of t5, 35 hours before the start, lies between those of t1 (7) and t7 (49), so it lands
// inside the executing group and not at its edge.
TEST_P(SidebarTaskListMoveTest, AStatusChangeBetweenShownGroupsMovesOneTile)
{
    const int before = follower.model().rowOfConversation(QStringLiteral("t5"));
    ModelSignalLog log(follower.model());
    write(QStringLiteral("UPDATE conversations SET status = 'EXECUTING' WHERE id = 't5'"));

    EXPECT_EQ(log.inserts, 0);
    EXPECT_EQ(log.removes, 0);
    EXPECT_EQ(log.moves, 1);
    EXPECT_EQ(log.resets, 0);
    // Executing tasks stand above open ones, so the row number gets smaller.
    EXPECT_LT(follower.model().rowOfConversation(QStringLiteral("t5")), before);
    EXPECT_EQ(follower.model().records(), freshlyShown().rows);
}

// Only the two new tasks may add rows. The third statement fills the one empty preview, of t3,
// which must not cost an insert, a removal or a move.
TEST_P(SidebarTaskListMoveTest, NewTasksOfShownGroupsGoInAsTilesOfTheirOwn)
{
    // A page of a pull: tasks that came, and one whose preview came with them.
    ModelSignalLog log(follower.model());
    write(newTask("n1", "OPEN", "(SELECT MAX(last_activity_at) + 1 FROM conversations)") + "; " +
          newTask("n2", "EXECUTING", "(SELECT last_activity_at - 1 FROM conversations WHERE id = 't7')") + "; " +
          "UPDATE conversations SET preview_text = 'Now there' WHERE id = 't3'");

    EXPECT_EQ(log.inserts, 2);
    EXPECT_EQ(log.removes, 0);
    EXPECT_EQ(log.moves, 0);
    EXPECT_EQ(log.resets, 0);
    EXPECT_EQ(follower.model().records(), freshlyShown().rows);
}

TEST_P(SidebarTaskListMoveTest, ADeletedTaskTakesItsTileAwayAndRedrawsNoOtherTile)
{
    // Every record is read afresh after a task went; the tiles whose tasks are as they were stay.
    ModelSignalLog log(follower.model());
    write(QStringLiteral("DELETE FROM conversations WHERE id = 't12'"));

    // The open group keeps other tasks, so its separator stays and just one removal is due.
    EXPECT_EQ(log.removes, 1);
    EXPECT_EQ(log.inserts + log.moves + log.resets, 0);
    EXPECT_EQ(follower.model().rowOfConversation(QStringLiteral("t12")), -1);
    // Each range includes its last row. A separator may change along with its group, but a task's
    // row in any range means a tile was redrawn for nothing.
    for (const auto& [first, last] : log.changedRows) {
        for (int row = first; row <= last; ++row) {
            EXPECT_TRUE(follower.model().at(row).entry.isSeparator()) << "row " << row;
        }
    }
    EXPECT_EQ(follower.model().records(), freshlyShown().rows);
}

// Unlike the search test below, this one never calls refresh(), so the write is the follower's
// first occasion to notice the new grouping. The fresh list reads the same quick actions and is
// therefore flat as well.
TEST_P(SidebarTaskListMoveTest, AChangeAfterAnUnannouncedModeChangeShowsTheNewMode)
{
    // The mode changed without a refresh: the next change may not take the rows as grouped before.
    quickActions.setCurrentStatusGroupingEnabled(false);
    write(QStringLiteral("UPDATE conversations SET status = 'EXECUTING' WHERE id = 't5'"));

    EXPECT_EQ(follower.model().records(), freshlyShown().rows);
}

TEST_P(SidebarTaskListMoveTest, TheListComesBackAfterASearchAsItWasOrWithWhatChangedMeanwhile)
{
    const std::vector<SidebarListRow> before = follower.model().records();
    // Switches the quick actions first and refreshes last, so the refresh sees both the mode and
    // the flag in their new state.
    const auto search = [this](bool shown) {
        if (shown) {
            quickActions.enterSearchMode();
        } else {
            quickActions.exitSearchMode();
        }
        follower.setShowsSearchResults(shown);
        follower.refresh();
    };
    // Nothing changed: the rows stay as they are on the way in and on the way back.
    ModelSignalLog unchanged(follower.model());
    search(true);
    search(false);
    // Compared before anything is written, so the counts cover just the way in and the way back.
    EXPECT_EQ(unchanged.counts(), ModelSignalLog::Counts{});
    EXPECT_EQ(follower.model().records(), before);

    // A change while the results stand in the list's place shows once the list is back.
    search(true);
    write(QStringLiteral("UPDATE conversations SET status = 'EXECUTING' WHERE id = 't5'"));
    // Compared with the saved rows, because a fresh controller would share the quick actions,
    // which are in search mode at this point.
    EXPECT_EQ(follower.model().records(), before);
    search(false);
    EXPECT_EQ(follower.model().records(), freshlyShown().rows);
    // And the next change is followed from there.
    write(QStringLiteral("UPDATE conversations SET status = 'OPEN' WHERE id = 't1'"));
    EXPECT_EQ(follower.model().records(), freshlyShown().rows);
}

// Only the plain grouping by status, since the expected counts of signals hold for that mode.
INSTANTIATE_TEST_SUITE_P(Default, SidebarTaskListMoveTest,
                         ::testing::Values(ListMode{"byStatus", [](WorkspaceSidebarQuickActionController&) {}}),
                         [](const ::testing::TestParamInfo<ListMode>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quillory
