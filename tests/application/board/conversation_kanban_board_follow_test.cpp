/*
 * Checks that a kanban board updated in place stays equal to a board built afresh from the same
 * library. A fixed series of deliveries changes one growing library; after each, FollowingBoard
 * routes the difference to the columns it touches, while a second board is built from nothing for
 * comparison. The series runs under several groupings, orders and filters, in a pinned time zone
 * because tasks are dated by local day and hour. A last test covers statuses outside the usual
 * five, where a board has to be rebuilt instead.
 */
#include "application/board/conversation_kanban_board_changes.h"
#include "application/board/conversation_kanban_organizer.h"
#include "support/pinned_time_zone.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace quillory {
namespace {

using Grouping = ConversationKanbanGroupingMode;
using Order = ConversationKanbanOrderMode;
using Library = std::vector<ConversationSummary>;

// A local time in March 2026 in the pinned zone, so a PinnedTimeZone must be in force when this is
// called. The deliveries call it from inside their lambdas, which run during a test, not when the
// table is made.
qint64 onDay(int day, int hour)
{
    return testing::PinnedTimeZone::local(QDate(2026, 3, day), hour);
}

// The project name follows from the id: "p-alpha" gives Alpha and anything else gives Beta. The
// activity time fills both updatedAt and lastActivityAt, while the creation time is the same for
// each task made here.
ConversationSummary followTask(const QString& id, const char* status, qint64 priority, qint64 activity,
                               const char* project = "p-alpha")
{
    ConversationSummary summary;
    summary.id = id;
    summary.projectId = QString::fromLatin1(project);
    summary.projectName =
        summary.projectId == QLatin1String("p-alpha") ? QStringLiteral("Alpha") : QStringLiteral("Beta");
    summary.status = QString::fromLatin1(status);
    summary.rawTitle = QStringLiteral("Task ") + id;
    summary.derivedTitle = summary.rawTitle.value();
    summary.priority = priority;
    summary.createdAt = onDay(1, 9);
    summary.updatedAt = activity;
    summary.lastActivityAt = activity;
    return summary;
}

// The reference points into the vector, so it must not be kept across a push_back, insert or
// erase. An unknown id throws, which fails the test rather than silently changing nothing.
ConversationSummary& find(Library& library, const char* id)
{
    for (ConversationSummary& summary : library) {
        if (summary.id == QLatin1String(id)) {
            return summary;
        }
    }
    throw std::runtime_error("no such task");
}

// Moves lastActivityAt along with completedAt but leaves updatedAt as it was, so the two activity
// times can differ afterwards.
void complete(ConversationSummary& summary, qint64 at)
{
    summary.status = QStringLiteral("DONE");
    summary.completedAt = at;
    summary.lastActivityAt = at;
}

// One delivery: what the library becomes in the database between two readings of the board.
struct Delivery {
    // Reported when an expectation fails, to tell which step of the series broke.
    const char* name;
    std::function<void(Library&)> change;
};

// The steps build on each other and must run in this order on one library: later ones look up
// tasks by ids that earlier ones added, and find throws if such a task is not there.
const std::vector<Delivery>& deliveries()
{
    static const std::vector<Delivery> steps = {
        {"tasksArrive",
         [](Library& library) {
             const char* statuses[] = {"DRAFT", "OPEN", "EXECUTING", "DONE", "REJECTED", "OPEN", "DONE"};
             // Seven statuses over fourteen tasks give each slot two tasks: t3 and t10 take the
             // first DONE slot, t6 and t13 the second. Priorities run from 1 to 5, and ids
             // divisible by three go to p-beta. The latest hour is 8 + 13 = 21, so no time spills
             // into the next day.
             for (int index = 0; index < 14; ++index) {
                 ConversationSummary summary =
                     followTask(QStringLiteral("t%1").arg(index), statuses[index % 7], 1 + index % 5,
                                onDay(2 + index % 5, 8 + index), index % 3 == 0 ? "p-beta" : "p-alpha");
                 // Finished tasks get two completion days: t6 and t10 fall on March 3, t3 and t13
                 // on March 4. The latest hour is 10 + 13 = 23, still the same day.
                 if (summary.status == QLatin1String("DONE")) {
                     summary.completedAt = onDay(3 + index % 2, 10 + index);
                 }
                 library.push_back(summary);
             }
             find(library, "t2").pinned = true;
             find(library, "t4").rawTitle = QStringLiteral("alpha launch");
         }},
        {"fewMoreArriveBetweenThose",
         [](Library& library) {
             // Goes in front of t3, so the new task does not simply extend the end of the library.
             library.insert(library.begin() + 3, followTask("n1", "OPEN", 3, onDay(4, 12)));
             ConversationSummary done = followTask("n2", "DONE", 2, onDay(3, 15), "p-beta");
             done.completedAt = onDay(3, 15);
             library.push_back(done);
             // The same time and priority as another: the title, then the id, decides.
             ConversationSummary twin = find(library, "t1");
             twin.id = QStringLiteral("n3");
             library.push_back(twin);
         }},
        {"statusesChange",
         [](Library& library) {
             complete(find(library, "t1"), onDay(4, 20));
             // The completion time stays set, so from here on the board has an OPEN task that was
             // once completed.
             find(library, "t3").status = QStringLiteral("OPEN");
             find(library, "t0").status = QStringLiteral("EXECUTING");
         }},
        {"prioritiesPinsAndActivityChange",
         [](Library& library) {
             // Raises t5 from priority 1 to 5, which moves it to another column when grouping by
             // priority.
             find(library, "t5").priority = 5;
             find(library, "t6").pinned = true;
             // March 6 at 23:00 is later than any other activity in the library, so n1 becomes the
             // most recent task.
             find(library, "n1").lastActivityAt = onDay(6, 23);
             // Takes t9 from 5 to 9, beyond the range of 1 to 5 that the other tasks use.
             find(library, "t9").priority = 9;
         }},
        {"countsAndPreviewChangeOnly",
         [](Library& library) {
             // Touches each task at once but leaves status, priority, project, title and times
             // alone.
             for (ConversationSummary& summary : library) {
                 summary.dialogCount += 1;
                 summary.previewText = QStringLiteral("alpha notes of ") + summary.id;
             }
         }},
        {"titlesAndProjectsChange",
         [](Library& library) {
             find(library, "t7").rawTitle = QStringLiteral("Alpha review");
             find(library, "t4").rawTitle = QStringLiteral("launch");
             // The project id and name must change together. As an alpha task turning beta, t8
             // leaves the scope of the oneProject filter and enters the project that
             // projectStatusesAndQuery selects.
             ConversationSummary& moved = find(library, "t8");
             moved.projectId = QStringLiteral("p-beta");
             moved.projectName = QStringLiteral("Beta");
         }},
        {"doneDaysMerge",
         [](Library& library) {
             // Unpinning the task that split one day's run in two joins them again.
             find(library, "t6").pinned = false;
             // Finished before, on March 3 at 20:00, t10 now moves to March 4, the completion day
             // of t1 and t13.
             complete(find(library, "t10"), onDay(4, 11));
         }},
        {"tasksGo",
         [](Library& library) {
             // Removes an OPEN task and two DONE ones in a single delivery; t3 is OPEN by now
             // because of the earlier status change.
             std::erase_if(library, [](const ConversationSummary& summary) {
                 return summary.id == QLatin1String("t3") || summary.id == QLatin1String("n2") ||
                        summary.id == QLatin1String("t13");
             });
         }},
        {"everyTaskOfAColumnGoes",
         [](Library& library) {
             // At this point t4 and t11 are the REJECTED tasks, so this empties their status. The
             // next step fills it again with t2.
             std::erase_if(library, [](const ConversationSummary& summary) {
                 return summary.status == QLatin1String("REJECTED");
             });
         }},
        {"changedAndReturned",
         [](Library& library) {
             find(library, "t2").status = QStringLiteral("REJECTED");
             // Reuses the id of a task removed two steps earlier, now as a DRAFT in p-alpha where
             // it used to be in p-beta. It has to be treated as an arrival.
             library.push_back(followTask("t3", "DRAFT", 4, onDay(5, 5)));
         }},
    };
    return steps;
}

// A board built once and then following the deliveries, as the board on screen does, beside the
// board a fresh build of the same library makes.
struct FollowingBoard {
    // The library, counts and board describe the same moment and have to move together. They must
    // come from one call of built before the first deliver, since deliver works from the
    // difference to the state held here.
    ConversationKanbanFilters filters;
    Grouping grouping;
    Order order;
    Library library;
    ConversationKanbanFilterCounts counts;
    ConversationKanbanBoardData board;

    static std::pair<ConversationKanbanFilterCounts, ConversationKanbanBoardData>
    built(const Library& library, const ConversationKanbanFilters& filters, Grouping grouping, Order order)
    {
        // The filter reads this shared copy and build receives the same one, so the board does not
        // depend on the caller's library, which the test goes on changing.
        auto records = std::make_shared<const Library>(library);
        const ConversationKanbanFilterResult result = ConversationKanbanFilterEngine::apply(*records, filters);
        return {result.counts(),
                ConversationKanbanOrganizer::build(std::move(records), result.visibleSummaries, grouping, order)};
    }

    // Whether the delivery could be followed in place.
    bool deliver(const Library& next)
    {
        // Has to be computed before library is overwritten in the next statement, or both sides
        // would be equal and no change would be found.
        const ConversationSummaryChanges changes = ConversationSummaryChanges::between(library, next);
        library = next;
        // These are still the counts from before the delivery. They also carry the filters, which
        // is why none are passed separately.
        std::optional<ConversationKanbanBoardChanges> routed =
            ConversationKanbanBoardChanges::of(changes, counts, grouping);
        // A fresh build is needed when the changes cannot be routed or when the board now shown
        // cannot be followed. The state is correct either way; the false result tells the test
        // that the in-place path was not taken.
        if (!routed || !ConversationKanbanOrganizer::followsInPlace(board)) {
            std::tie(counts, board) = built(library, filters, grouping, order);
            return false;
        }
        counts = routed->counts;
        std::vector<ConversationKanbanSectionData> replaced;
        // Bound by non-const reference so that the before and after tasks can be moved into
        // follow. The routed changes are spent after this loop.
        for (auto& [id, change] : routed->columns) {
            const auto column =
                std::find_if(board.columns.begin(), board.columns.end(),
                             [&id](const ConversationKanbanColumnData& shown) { return shown.id == id; });
            // Records the failure and skips the column, since the end iterator must not be
            // dereferenced below.
            if (column == board.columns.end()) {
                ADD_FAILURE() << "no column " << id.toStdString();
                continue;
            }
            ConversationKanbanOrganizer::follow(*column, std::move(change.before), std::move(change.after), grouping,
                                                order, replaced);
        }
        // follow sees single columns, so the board's total is set here. It is the number of tasks
        // that pass the filters, not counts.totalCount, which also includes the hidden ones.
        board.totalCount = counts.visibleCount;
        return true;
    }
};

// Every column's sections with their counts and tasks (day groups by key), one column a line.
std::string describeBoard(const ConversationKanbanBoardData& board)
{
    // For example, a DONE column with one section s, holding t1 and t13 in day group d, gives
    // "DONE 2: s:2(d[t1,t13])". Order is part of the text, so a misplaced task shows up as a
    // readable difference.
    QStringList lines;
    for (const ConversationKanbanColumnData& column : board.columns) {
        QStringList sections;
        for (const ConversationKanbanSectionData& section : column.sections) {
            QStringList tasks;
            for (const ConversationKanbanSectionEntryData& entry : section.entries) {
                if (const auto* card = std::get_if<ConversationKanbanConversationEntryData>(&entry)) {
                    tasks << card->summary->id;
                    continue;
                }
                // An entry that is not a card has to be a day group; std::get throws if it holds
                // something else.
                const auto& group = std::get<ConversationKanbanDateGroupEntryData>(entry);
                QStringList grouped;
                for (const ConversationKanbanTask& summary : group.summaries) {
                    grouped << summary->id;
                }
                tasks << group.id + QStringLiteral("[") + grouped.join(QLatin1Char(',')) + QStringLiteral("]");
            }
            sections
                << QStringLiteral("%1:%2(%3)").arg(section.id).arg(section.count).arg(tasks.join(QLatin1Char(',')));
        }
        lines << QStringLiteral("%1 %2: %3").arg(column.id).arg(column.count).arg(sections.join(QLatin1Char(' ')));
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

// A grouping and order to run the series under. The name becomes part of the test name, so it must
// be unique and made of letters, digits or underscores.
struct FollowLayout {
    const char* name;
    Grouping grouping;
    Order order;
};

// A filter to run the series under, with the same rule for its name.
struct FollowFilters {
    const char* name;
    ConversationKanbanFilters filters;
};

// The zone is a member so that it is pinned before the test body runs and calls onDay.
class ConversationKanbanBoardFollowTest : public ::testing::TestWithParam<std::tuple<FollowLayout, FollowFilters>> {
protected:
    testing::PinnedTimeZone zone_{"America/New_York"};
};

TEST_P(ConversationKanbanBoardFollowTest, FollowsEveryDeliveryToWhatAFreshBuildShows)
{
    const auto& [layout, filters] = GetParam();
    FollowingBoard following{.filters = filters.filters, .grouping = layout.grouping, .order = layout.order};
    // Starts from a board of an empty library, so even the first delivery, which brings fourteen
    // tasks, has to be followed in place.
    std::tie(following.counts, following.board) =
        FollowingBoard::built(following.library, following.filters, layout.grouping, layout.order);
    Library library;
    for (const Delivery& delivery : deliveries()) {
        delivery.change(library);
        EXPECT_TRUE(following.deliver(library)) << delivery.name;
        const auto [counts, fresh] = FollowingBoard::built(library, following.filters, layout.grouping, layout.order);
        // The text comparison gives a readable message; the equality check after it also covers
        // board data that the text leaves out.
        EXPECT_EQ(describeBoard(following.board), describeBoard(fresh)) << delivery.name;
        EXPECT_TRUE(following.board == fresh) << delivery.name;
        EXPECT_TRUE(following.counts == counts) << delivery.name;
    }
}

// Four layouts times five filters make twenty tests, each running the ten deliveries.
INSTANTIATE_TEST_SUITE_P(
    Table, ConversationKanbanBoardFollowTest,
    ::testing::Combine(
        ::testing::Values(FollowLayout{"statusBySections", Grouping::status, Order::secondaryGrouping},
                          FollowLayout{"statusByActivity", Grouping::status, Order::recentActivity},
                          FollowLayout{"priorityBySections", Grouping::priority, Order::secondaryGrouping},
                          FollowLayout{"priorityByActivity", Grouping::priority, Order::recentActivity}),
        ::testing::Values(
            FollowFilters{"everything", {}},
            FollowFilters{"someStatuses", {.statusFilter = ConversationStatusFilter::selected({"OPEN", "DONE"})}},
            FollowFilters{"oneProject", {.projectId = QStringLiteral("p-alpha")}},
            FollowFilters{"query", {.query = QStringLiteral("  ALPHA ")}},
            FollowFilters{"projectStatusesAndQuery",
                          {.statusFilter = ConversationStatusFilter::selected({"DONE", "OPEN", "EXECUTING"}),
                           .projectId = QStringLiteral("p-beta"),
                           .query = QStringLiteral("task")}})),
    [](const ::testing::TestParamInfo<std::tuple<FollowLayout, FollowFilters>>& info) {
        // Gives names such as "statusBySections_everything".
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// A status other than the five makes a column or section where the tasks first meet it, which
// only a build decides, so a board with one is built afresh; the status filter never shows one, so
// such a task counts in the total and touches no column.
TEST(ConversationKanbanBoardChangesTest, AStatusOfItsOwnIsLeftToABuild)
{
    testing::PinnedTimeZone zone{"America/New_York"};
    const Library before = {followTask("a", "OPEN", 3, onDay(2, 9))};
    Library after = before;
    after.push_back(followTask("b", "IN_REVIEW", 3, onDay(2, 10)));
    // The task b is IN_REVIEW. Grouped by priority its status matters to the sections, grouped by
    // status to the columns, so neither board can be followed.
    EXPECT_FALSE(ConversationKanbanOrganizer::followsInPlace(
        ConversationKanbanOrganizer::build(after, Grouping::priority, Order::secondaryGrouping)));
    EXPECT_FALSE(ConversationKanbanOrganizer::followsInPlace(
        ConversationKanbanOrganizer::build(after, Grouping::status, Order::recentActivity)));
    EXPECT_TRUE(ConversationKanbanOrganizer::followsInPlace(
        ConversationKanbanOrganizer::build(before, Grouping::status, Order::recentActivity)));

    const ConversationKanbanFilterCounts counts = ConversationKanbanFilterEngine::apply(before, {}).counts();
    const auto routed = ConversationKanbanBoardChanges::of(ConversationSummaryChanges::between(before, after), counts,
                                                           Grouping::status);
    ASSERT_TRUE(routed.has_value());
    EXPECT_TRUE(routed->columns.empty());
    // The total goes from 1 to 2 because b is in the library, while scoped and visible stay at 1
    // because b does not pass the status filter.
    EXPECT_EQ(routed->counts.totalCount, 2);
    EXPECT_EQ(routed->counts.scopedCount, 1);
    EXPECT_EQ(routed->counts.visibleCount, 1);
}

} // namespace
} // namespace quillory
