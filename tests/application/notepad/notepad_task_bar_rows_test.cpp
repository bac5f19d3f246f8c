/*
 * Checks how the rows of the task bar follow from three inputs: the project groups, a predicate
 * that tells which projects are collapsed, and the state of a search. Both tests pass these to
 * NotepadTaskBarRows::build and turn the rows into strings with described, so one comparison
 * covers order, kind and text at once. The groups and the predicate are constants, so a difference
 * between two results comes from the search state or from the groups chosen.
 */
#include "application/notepad/notepad_task_bar_rows.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Kind = NotepadTaskBarRow::Kind;

ConversationListOrderRecord barTask(const QString& id, const QString& projectId)
{
    ConversationListOrderRecord record;
    record.id = id;
    record.projectId = projectId;
    return record;
}

// Each row as "<kind>:<text or id>", for tables that read like the bar.
QStringList described(const std::vector<NotepadTaskBarRow>& rows)
{
    QStringList out;
    for (const NotepadTaskBarRow& row : rows) {
        // A kind without a case here adds no string, so a new kind needs its own case or its rows
        // go missing from the comparison.
        switch (row.kind) {
        case Kind::group:
            out << "group:" + row.text + (row.collapsed ? " (collapsed)" : "");
            break;
        case Kind::task:
            // A task row is identified through its record, which must therefore be set.
            out << "task:" + row.record->id;
            break;
        case Kind::snippetsHeader:
            out << "header:" + row.text + " " + QString::number(row.count) + " found";
            break;
        case Kind::snippet:
            out << "snippet:" + row.text;
            break;
        case Kind::state:
            out << QString(row.isError ? "error:" : "state:") + row.text;
            break;
        }
    }
    return out;
}

const std::vector<NotepadProjectTabGroup> kGroups = {
    {"p1", "Alpha", {barTask("a", "p1"), barTask("b", "p1")}},
    {"p2", "Beta", {barTask("c", "p2")}},
};

const auto kBetaCollapsed = [](const QString& projectId) { return projectId == "p2"; };

TEST(NotepadTaskBarRowsTest, ACollapsedGroupHidesItsTasksExceptWhileSearching)
{
    EXPECT_EQ(described(NotepadTaskBarRows::build(kGroups, kBetaCollapsed, {})),
              (QStringList{"group:Alpha", "task:a", "task:b", "group:Beta (collapsed)"}));
    // The ids are taken from rows already built, so task "c" under the collapsed Beta is missing
    // here too.
    EXPECT_EQ(NotepadTaskBarRows::taskIds(NotepadTaskBarRows::build(kGroups, kBetaCollapsed, {})),
              (QStringList{"a", "b"}));

    // The predicate still names p2, yet during a search Beta loses its collapsed mark and task "c"
    // appears.
    const NotepadTaskBarSearchState searching{.searchMode = true, .completed = true};
    EXPECT_EQ(described(NotepadTaskBarRows::build(kGroups, kBetaCollapsed, searching)),
              (QStringList{"group:Alpha", "task:a", "task:b", "group:Beta", "task:c"}));
}

TEST(NotepadTaskBarRowsTest, TheSearchRowsFollowTheGroupsByTheSearchsState)
{
    const std::vector<SnippetSearchResult> snippets = {{"s1", "Greeting", "<mark>hello</mark>"}};
    struct Case {
        const char* name;
        std::vector<NotepadProjectTabGroup> groups;
        NotepadTaskBarSearchState search;
        QStringList rows;
    };
    // The running case and the case without a query carry a snippet as well. It gives no row
    // there, which shows that the state of the search decides before its hits do.
    const std::vector<Case> cases = {
        {"only a snippet matches",
         {},
         {.searchMode = true, .completed = true, .snippets = snippets},
         {"header:Snippets 1 found", "snippet:Greeting"}},
        {"tasks and a snippet match",
         {kGroups[1]},
         {.searchMode = true, .completed = true, .snippets = snippets},
         {"group:Beta", "task:c", "header:Snippets 1 found", "snippet:Greeting"}},
        {"a search runs", {}, {.searchMode = true, .running = true, .snippets = snippets}, {"state:Searching…"}},
        {"the pattern is invalid",
         {},
         {.searchMode = true, .error = QString("Invalid regular expression"), .completed = true},
         {"error:Invalid regular expression"}},
        {"nothing matches", {}, {.searchMode = true, .completed = true}, {"state:No tasks or snippets found"}},
        {"no search has completed yet", {}, {.searchMode = true}, {}},
        {"no query is entered", {}, {.searchMode = false, .completed = true, .snippets = snippets}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(described(NotepadTaskBarRows::build(c.groups, kBetaCollapsed, c.search)), c.rows) << c.name;
    }
}

} // namespace
} // namespace quillory
