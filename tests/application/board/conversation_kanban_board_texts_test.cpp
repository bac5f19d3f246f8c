/*
 * Checks the wording and row layout of the kanban board without any user interface. The text tests
 * run a small fixed library through the filter engine and pass the resulting counts to the
 * functions that choose the summary line, the body and the empty messages. The row tests flatten
 * columns into cards, headers and day separators and compare them in a compact notation. The last
 * test follows the set of collapsed groups through toggles, bulk changes and adoption.
 */
#include "application/board/conversation_kanban_board_texts.h"
#include "application/board/conversation_kanban_collapsed_groups.h"
#include "application/board/conversation_kanban_column_rows.h"
#include "application/board/conversation_kanban_organizer.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Texts = ConversationKanbanBoardTexts;
using Body = ConversationKanbanBoardBody;
using Kind = ConversationKanbanColumnRow::Kind;

// The index gives the id and a distinct update time, so t3 is updated at 1003. Priority and
// activity times keep their defaults.
ConversationSummary task(int index, const QString& project, const QString& status, const QString& title)
{
    ConversationSummary summary;
    summary.id = QStringLiteral("t%1").arg(index);
    summary.projectId = project;
    // Project names take part in the search; these match none of the queries below.
    summary.projectName = QStringLiteral("Team ") + project.right(1);
    summary.status = status;
    summary.rawTitle = title;
    summary.derivedTitle = title;
    summary.updatedAt = 1000 + index;
    return summary;
}

// Twelve tasks of the project shown as "Alpha" (three of them titled with "alpha", all DRAFT or
// OPEN) and two of another project.
std::vector<ConversationSummary> library()
{
    std::vector<ConversationSummary> summaries;
    for (int index = 0; index < 12; ++index) {
        const QString title =
            index < 3 ? QStringLiteral("Alpha plan %1").arg(index) : QStringLiteral("Chore %1").arg(index);
        // Even indexes are DRAFT and odd ones OPEN, six of each. The titles with "Alpha" are t0,
        // t1 and t2.
        summaries.push_back(task(index, "p-alpha", index % 2 == 0 ? "DRAFT" : "OPEN", title));
    }
    summaries.push_back(task(12, "p-beta", "DONE", "Ship"));
    summaries.push_back(task(13, "p-beta", "REJECTED", "Drop"));
    return summaries;
}

// An empty status list means no status filter, not a filter that lets nothing through.
ConversationKanbanFilterCounts filtered(const char* query, QStringList statuses = {},
                                        std::optional<QString> project = std::nullopt)
{
    return ConversationKanbanFilterEngine::apply(
               library(), {.statusFilter = statuses.isEmpty() ? ConversationStatusFilter::all()
                                                              : ConversationStatusFilter::selected(statuses),
                           .projectId = project,
                           .query = QString::fromUtf8(query)})
        .counts();
}

TEST(ConversationKanbanBoardTextsTest, TheSummaryLineNamesCountsProjectAndStatuses)
{
    // Project and statuses leave twelve tasks in scope and the query matches three of them, hence
    // "3 of 12". The name Alpha comes from the caller, not from the tasks.
    EXPECT_EQ(Texts::summary(filtered("alpha", {"DRAFT", "OPEN"}, "p-alpha"), QStringLiteral("Alpha")),
              QString::fromUtf8("Showing 3 of 12 tasks · Alpha · DRAFT, OPEN"));
    // A query of blanks counts as no query, so the line drops "Showing" and gives the plain
    // number.
    EXPECT_EQ(Texts::summary(filtered("   ", {"DRAFT", "OPEN"}, "p-alpha"), QStringLiteral("Alpha")),
              QString::fromUtf8("12 tasks · Alpha · DRAFT, OPEN"));
    EXPECT_EQ(Texts::summary(filtered("", {"DONE"}), std::nullopt), QString::fromUtf8("1 task · DONE"));
    // With no project or status chosen, the scope is the whole library of fourteen, and nothing
    // follows the count.
    EXPECT_EQ(Texts::summary(filtered("Ship"), std::nullopt), QString::fromUtf8("Showing 1 of 14 tasks"));
}

TEST(ConversationKanbanBoardTextsTest, TheBodyAndItsEmptyTexts)
{
    const ConversationKanbanFilterCounts none = ConversationKanbanFilterEngine::apply({}, {}).counts();
    EXPECT_EQ(Texts::bodyFor(true, false, none), Body::loading);
    EXPECT_EQ(Texts::bodyFor(false, false, none), Body::empty);
    // The first flag alone gave the loading body above; with the second flag set as well, the
    // columns are shown.
    EXPECT_EQ(Texts::bodyFor(true, true, filtered("")), Body::columns);
    EXPECT_EQ(Texts::emptyText(ConversationKanbanGroupingMode::priority),
              "Once tasks exist, this board will arrange them into priority columns and status sections.");

    // The alpha project has just DRAFT and OPEN tasks, so the scope is empty before any query
    // applies.
    const ConversationKanbanFilterCounts finished = filtered("", {"DONE", "REJECTED"}, "p-alpha");
    EXPECT_EQ(Texts::bodyFor(false, true, finished), Body::scopeEmpty);
    EXPECT_EQ(Texts::scopeEmptyText(finished.filters, QStringLiteral("Alpha")),
              QString::fromUtf8("Nothing matches Alpha · DONE, REJECTED."));
    // Without the project, t12 and t13 would match. The text is still produced because the
    // function is given the filters and no counts.
    EXPECT_EQ(Texts::scopeEmptyText(filtered("", {"DONE", "REJECTED"}).filters, std::nullopt),
              "Nothing matches DONE, REJECTED.");
    // With neither a project nor a status to name, the text falls back to general advice.
    EXPECT_EQ(Texts::scopeEmptyText(filtered("").filters, std::nullopt),
              "Adjust the current filters to reveal more tasks.");

    // Fourteen tasks are in scope but none matches, which separates this body from the empty scope
    // above. The title quotes the query without its surrounding blanks.
    const ConversationKanbanFilterCounts unmatched = filtered("  zebra ");
    EXPECT_EQ(Texts::bodyFor(false, true, unmatched), Body::queryEmpty);
    EXPECT_EQ(Texts::queryEmptyTitle(unmatched.filters), "No tasks match \"zebra\"");
}

// Writes a card as "t1+8", a section header as "[priority-3 2 c]+6" and a day as "<2026-03-07
// 2>+8". The number after the plus is the gap below the row, the one inside the brackets is the
// task count, and "c" marks a collapsed group.
QString describe(const std::vector<ConversationKanbanColumnRow>& rows)
{
    QStringList parts;
    for (const ConversationKanbanColumnRow& row : rows) {
        const QString gap = QStringLiteral("+%1").arg(row.gapAfter);
        switch (row.kind) {
        case Kind::card:
            parts << row.summary->id + gap;
            break;
        case Kind::sectionHeader:
            parts << QStringLiteral("[%1 %2%3]").arg(row.groupId).arg(row.count).arg(row.isCollapsed ? " c" : "") + gap;
            break;
        case Kind::daySeparator:
            parts << QStringLiteral("<%1 %2%3>").arg(row.groupId).arg(row.count).arg(row.isCollapsed ? " c" : "") + gap;
            break;
        }
    }
    return parts.join(' ');
}

TEST(ConversationKanbanColumnRowsTest, SectionsDaysAndCollapsedGroupsBecomeRows)
{
    const auto held = [](ConversationSummary summary) { return std::make_shared<const ConversationSummary>(summary); };
    ConversationKanbanDateGroupEntryData day7{
        "2026-03-07", "Mar 7, 2026", {held(task(1, "p", "DONE", "a")), held(task(2, "p", "DONE", "b"))}};
    ConversationKanbanDateGroupEntryData day5{"2026-03-05", "Mar 5, 2026", {held(task(3, "p", "DONE", "c"))}};
    const ConversationKanbanColumnData done{
        "DONE", "DONE", 3, {ConversationKanbanSectionData::make("recent-activity", "Recent activity", {day7, day5})}};
    const auto order = ConversationKanbanOrderMode::recentActivity;
    // The days appear directly, with no row for the section "recent-activity". The last card keeps
    // its gap of 8, unlike a collapsed day in the same place.
    EXPECT_EQ(describe(ConversationKanbanColumnRows::build(done, false, order, {})),
              "<2026-03-07 2>+8 t1+8 t2+8 <2026-03-05 1>+8 t3+8");
    // A collapsed day that ends its section is followed by no gap.
    EXPECT_EQ(describe(ConversationKanbanColumnRows::build(done, false, order, {"2026-03-05", "2026-03-07"})),
              "<2026-03-07 2 c>+8 <2026-03-05 1 c>+0");
    // Day groups count as collapsible when grouping by status; the same column under priority
    // grouping offers none.
    EXPECT_EQ(
        ConversationKanbanColumnRows::activeCollapsibleGroupIds(done, ConversationKanbanGroupingMode::status, order),
        QSet<QString>({"2026-03-07", "2026-03-05"}));
    EXPECT_TRUE(
        ConversationKanbanColumnRows::activeCollapsibleGroupIds(done, ConversationKanbanGroupingMode::priority, order)
            .isEmpty());

    const ConversationKanbanBoardData board = ConversationKanbanOrganizer::build(
        {task(1, "p", "OPEN", "a"), task(2, "p", "OPEN", "b")}, ConversationKanbanGroupingMode::status,
        ConversationKanbanOrderMode::secondaryGrouping);
    // The OPEN column is the second one when grouping by status. Both tasks keep the default
    // priority and land in its section priority-3.
    const ConversationKanbanColumnData& open = board.columns[1];
    // Sections without tasks are never drawn.
    EXPECT_EQ(describe(ConversationKanbanColumnRows::build(open, true, ConversationKanbanOrderMode::secondaryGrouping,
                                                           {"priority-3"})),
              "[priority-3 2 c]+6");
    EXPECT_EQ(ConversationKanbanColumnRows::activeSectionIds(open), QStringList{"priority-3"});
}

TEST(ConversationKanbanCollapsedGroupsTest, TogglesAndBulkChangesReportTheWholeSet)
{
    ConversationKanbanCollapsedGroups groups({"old"});
    // A newly collapsed id goes to the end, and a second toggle takes it out again, leaving "old"
    // untouched.
    EXPECT_EQ(groups.toggle("a"), QStringList({"old", "a"}));
    EXPECT_EQ(groups.toggle("a"), QStringList({"old"}));
    // The given ids replace the set rather than join it: "old" is gone afterwards.
    EXPECT_EQ(groups.collapseAll({"a", "b"}), QStringList({"a", "b"}));
    // Nothing to collapse returns nullopt, so there is no set to report, and the next line shows
    // that "a" and "b" are still held.
    EXPECT_EQ(groups.collapseAll({}), std::nullopt);
    EXPECT_EQ(groups.expandAll({"a"}), QStringList({"b"}));
    ConversationKanbanCollapsedGroups none;
    EXPECT_EQ(none.expandAll({"a"}), std::nullopt);

    // A rebuilt column keeps only the groups it still has, without reporting.
    ConversationKanbanCollapsedGroups adopted({"a", "gone"});
    // The first list holds the ids to take over, the second the groups that exist. "gone" is
    // missing from the second, so "a" alone remains.
    adopted.adopt({"gone", "a"}, {"a"});
    EXPECT_EQ(adopted.ids(), QStringList({"a"}));
    // Replaces what was held before: "a" still exists as a group but is dropped because the new
    // list does not name it.
    adopted.adopt({"b"}, {"a", "b"});
    EXPECT_EQ(adopted.ids(), QStringList({"b"}));
}

} // namespace
} // namespace quillory
