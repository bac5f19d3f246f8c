/*
 * Checks how the board filter narrows a list of task summaries: first to the tasks in scope by
 * project and status, then to those whose text matches the query. One parameterised suite runs its
 * cases over a shared library of five summaries and compares ids, since a result hands back
 * pointers to summaries. Two more tests cover the flags and the normalised query of the filter
 * value itself, and the counts over a larger generated list.
 */
#include "application/board/conversation_kanban_filter_engine.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace quillory {
namespace {

ConversationSummary task(const char* id, const char* project, const char* status, std::optional<QString> rawTitle,
                         const char* notes = "")
{
    ConversationSummary summary;
    summary.id = QString::fromLatin1(id);
    summary.projectId = QString::fromLatin1(project);
    // Any id other than p-alpha gets the name Beta. The name matters because the query searches it
    // too: ALPHA finds t2 through its project name alone.
    summary.projectName =
        summary.projectId == QStringLiteral("p-alpha") ? QStringLiteral("Alpha") : QStringLiteral("Beta");
    summary.status = QString::fromLatin1(status);
    summary.rawTitle = rawTitle;
    summary.derivedTitle = rawTitle.value_or(QStringLiteral("Untitled task"));
    summary.taskNotes = QString::fromLatin1(notes);
    return summary;
}

QStringList idsOf(const std::vector<const ConversationSummary*>& summaries)
{
    QStringList ids;
    for (const ConversationSummary* summary : summaries) {
        ids << summary->id;
    }
    return ids;
}

// A static, so the summaries outlive the results that point at them. The status of t5 is unknown
// to the board, so t5 stays out of scope even where its title would match.
const std::vector<ConversationSummary>& filterLibrary()
{
    static const std::vector<ConversationSummary> summaries = {
        task("t1", "p-alpha", "DRAFT", QStringLiteral("Alpha  beta plan")),
        task("t2", "p-alpha", "OPEN", std::nullopt, "see the\r\nrelease notes"),
        task("t3", "p-beta", "OPEN", QStringLiteral("Write alpha docs")),
        task("t4", "p-beta", "DONE", QStringLiteral("Ship")),
        task("t5", "p-alpha", "IN_REVIEW", QStringLiteral("Alpha review")),
    };
    return summaries;
}

struct FilterCase {
    // Becomes the suffix of the test's name, so GoogleTest needs it to be unique and made of
    // letters, digits or underscores.
    const char* name;
    ConversationKanbanFilters filters;
    QStringList scoped;
    QStringList visible;
};

class ConversationKanbanFilterEngineTest : public ::testing::TestWithParam<FilterCase> {};

// Scope before query, input order kept, unknown statuses never in scope, and the total always the
// whole input.
TEST_P(ConversationKanbanFilterEngineTest, NarrowsToScopeThenQuery)
{
    const FilterCase& c = GetParam();
    const ConversationKanbanFilterResult result = ConversationKanbanFilterEngine::apply(filterLibrary(), c.filters);
    EXPECT_EQ(result.totalCount, 5);
    EXPECT_EQ(idsOf(result.scopedSummaries), c.scoped);
    EXPECT_EQ(idsOf(result.visibleSummaries), c.visible);
    EXPECT_EQ(result.filters, c.filters);
}

// The query " alpha  beta " finds t1, whose title also has two spaces, so white space is collapsed
// on both sides. "the release" finds t2 across the line break in its notes. "docs" occurs only in
// t3, which the p-alpha scope has already removed, so nothing is visible. "alp*a" would match
// alpha as a wildcard, but finds nothing as literal text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConversationKanbanFilterEngineTest,
    ::testing::Values(
        FilterCase{"everything", {}, {"t1", "t2", "t3", "t4"}, {"t1", "t2", "t3", "t4"}},
        FilterCase{
            "spacesAreNoQuery", {.query = QStringLiteral("   ")}, {"t1", "t2", "t3", "t4"}, {"t1", "t2", "t3", "t4"}},
        FilterCase{"caseInsensitiveAcrossTitleAndProject",
                   {.query = QStringLiteral("ALPHA")},
                   {"t1", "t2", "t3", "t4"},
                   {"t1", "t2", "t3"}},
        FilterCase{"collapsedWhiteSpace", {.query = QStringLiteral(" alpha  beta ")}, {"t1", "t2", "t3", "t4"}, {"t1"}},
        FilterCase{"untitledFallback", {.query = QStringLiteral("untitled")}, {"t1", "t2", "t3", "t4"}, {"t2"}},
        FilterCase{"notesWithLineBreak", {.query = QStringLiteral("the release")}, {"t1", "t2", "t3", "t4"}, {"t2"}},
        FilterCase{"projectScopeBeatsMatchingText",
                   {.projectId = QStringLiteral("p-alpha"), .query = QStringLiteral("docs")},
                   {"t1", "t2"},
                   {}},
        FilterCase{
            "statusScope",
            {.statusFilter = ConversationStatusFilter::selected({QStringLiteral("OPEN"), QStringLiteral("DONE")})},
            {"t2", "t3", "t4"},
            {"t2", "t3", "t4"}},
        FilterCase{"noPlainSubstringNoMatch", {.query = QStringLiteral("alp*a")}, {"t1", "t2", "t3", "t4"}, {}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST(ConversationKanbanFiltersTest, StatusFilterAndQueryFlags)
{
    ConversationKanbanFilters filters{.query = QStringLiteral(" \r\n ")};
    EXPECT_FALSE(filters.hasQuery());
    EXPECT_FALSE(filters.hasStatusFilter());
    filters.query = QStringLiteral("  alpha \r\n beta ");
    EXPECT_TRUE(filters.hasQuery());
    EXPECT_EQ(filters.normalizedQuery(), QStringLiteral("alpha beta"));
    // Starting from all statuses, toggling a single one is enough for the filter to count as set.
    filters.statusFilter = ConversationStatusFilter::all().toggle(QStringLiteral("DONE"));
    EXPECT_TRUE(filters.hasStatusFilter());
}

// The board's summary line of a 12-task project: 3 of them match the query under DRAFT and OPEN.
TEST(ConversationKanbanFilterEngineCountsTest, CountsForTheSummaryLine)
{
    std::vector<ConversationSummary> summaries;
    const char* statuses[] = {"DRAFT", "OPEN", "EXECUTING", "DONE"};
    // The first three tasks alternate DRAFT, OPEN, DRAFT; from a3 on the status follows i % 4.
    // DRAFT or OPEN therefore covers a0, a1, a2, a4, a5, a8 and a9, the seven scoped tasks.
    for (int i = 0; i < 12; ++i) {
        const QString title = i < 3 ? QStringLiteral("alpha %1").arg(i) : QStringLiteral("other %1").arg(i);
        summaries.push_back(task("", "p-alpha", statuses[i < 3 ? i % 2 : i % 4], title));
        summaries.back().id = QStringLiteral("a%1").arg(i);
        // The helper names this project Alpha, and with that name the query would match all seven
        // scoped tasks instead of three.
        summaries.back().projectName = QStringLiteral("Project");
    }
    // Fits the query and the statuses but not the project, so it raises the total to 13 and
    // changes nothing else.
    summaries.push_back(task("b1", "p-beta", "OPEN", QStringLiteral("alpha elsewhere")));
    const ConversationKanbanFilterResult result = ConversationKanbanFilterEngine::apply(
        summaries,
        {.statusFilter = ConversationStatusFilter::selected({QStringLiteral("DRAFT"), QStringLiteral("OPEN")}),
         .projectId = QStringLiteral("p-alpha"),
         .query = QStringLiteral("alpha")});
    EXPECT_EQ(result.totalCount, 13);
    EXPECT_EQ(result.scopedSummaries.size(), 7u);
    EXPECT_EQ(idsOf(result.visibleSummaries), (QStringList{"a0", "a1", "a2"}));
}

} // namespace
} // namespace quillory
