/*
 * Checks how resolved search content is flattened into the rows of the sidebar list, and how much
 * space follows each row. Content is built by hand from tiles, separators and snippets, turned
 * into rows, and written out as a compact string so that a whole layout can be compared at once.
 * No search service is involved.
 */
#include "application/search/sidebar_search_results_row.h"

#include "application/search/sidebar_search_results_content.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace quillory {
namespace {

using Entry = WorkspaceSearchResultsEntry;

Entry tile(const QString& id)
{
    // The rows look at the entries' kinds alone; the hits stay for the test's run.
    static std::deque<DialogSearchResult> hits;
    // Adding to the end of a deque leaves references to its older elements valid, so pointers
    // handed out by earlier calls still hold. A vector could move its elements and break them.
    hits.push_back({.dialogId = id, .conversationId = "c-" + id, .conversationTitle = "Title " + id});
    return Entry::dialog({.hit = &hits.back()});
}

// One letter per row kind (T tasks header, E entry, S snippets header, N snippet), its index, its
// gap and, for entries, whether it is first and whether a status separator precedes it.
std::string describe(const std::vector<SidebarSearchResultsRow>& rows)
{
    std::string text;
    for (const SidebarSearchResultsRow& row : rows) {
        // The kind's number picks the letter, so the string must follow the order of the enum;
        // reordering the enum changes the output without a compile error.
        text += "TESN"[int(row.kind)];
        // Headers have a negative index and print none, as in "T:6".
        if (row.index >= 0) {
            text += std::to_string(row.index);
        }
        text += ":" + std::to_string(row.gapAfter);
        if (row.isFirstEntry) {
            text += "f";
        }
        if (row.followsStatusSeparator) {
            text += "s";
        }
        text += " ";
    }
    return text;
}

struct Case {
    const char* name;
    SidebarSearchResultsContent content;
    std::string rows;
};

// The hit count is passed apart from the entries because a collapsed group counts hits that have
// no tile: there, one separator stands for two hits.
SidebarSearchResultsContent results(std::vector<Entry> entries, int resultCount, int snippets)
{
    SidebarSearchResultsContent content{.state = SidebarSearchResultsContent::State::results};
    content.tasks.entries = std::move(entries);
    content.tasks.resultCount = resultCount;
    for (int i = 0; i < snippets; ++i) {
        content.snippets.push_back({QString::number(i), "Snippet", "preview"});
    }
    return content;
}

TEST(SidebarSearchResultsRowTest, HeadersEntriesAndSnippetsWithTheSpaceBetweenThem)
{
    // A tile is followed by 6 and a separator by 0. The last entry before the snippets header gets
    // 8 more, so a tile gives 6 + 8 = 14 and a collapsed separator 0 + 8 = 8. Without snippets the
    // last tile keeps its plain 6.
    const std::vector<Case> cases{
        {"tasks only", results({tile("a"), tile("b")}, 2, 0), "T:6 E0:6f E1:6 "},
        {"snippets follow the last tile 8 px further down", results({tile("a")}, 1, 2), "T:6 E0:14f S:6 N0:6 N1:6 "},
        {"only snippets: no tasks header", results({}, 0, 1), "S:6 N0:6 "},
        {"every hit in a collapsed group: the header and the separator stay",
         results({Entry::statusSeparator("OPEN", 2, true)}, 2, 1), "T:6 E0:8f S:6 N0:6 "},
        {"a priority run right under a status separator",
         results({Entry::statusSeparator("OPEN", 1, false), Entry::prioritySeparator(2), tile("a")}, 1, 0),
         "T:6 E0:0f E1:0s E2:6 "},
        {"a day separator between finished hits",
         results({Entry::statusSeparator("DONE", 2, false), Entry::doneDaySeparator("2025-03-05", "Mar 5", 2, false),
                  tile("a"), tile("b")},
                 2, 0),
         "T:6 E0:0f E1:0s E2:6 E3:6 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(SidebarSearchResultsRow::rowsOf(c.content)), c.rows) << c.name;
    }
}

TEST(SidebarSearchResultsRowTest, NoRowsUnlessResultsAreShown)
{
    for (const auto state : {SidebarSearchResultsContent::State::searching, SidebarSearchResultsContent::State::error,
                             SidebarSearchResultsContent::State::noMatches}) {
        // A tile and a snippet are present, so the empty row list can come from the state alone.
        SidebarSearchResultsContent content = results({tile("a")}, 1, 1);
        content.state = state;
        EXPECT_TRUE(SidebarSearchResultsRow::rowsOf(content).empty()) << int(state);
    }
}

} // namespace
} // namespace quillory
