#include "application/search/workspace_entry_highlights.h"

#include "application/search/workspace_quick_search_service.h"

#include <gtest/gtest.h>

#include <map>

namespace quillory {
namespace {

// Which of the composer's matches is drawn as the current one, -1 for none.
int activeIndex(const std::vector<TextMatchHighlight>& highlights)
{
    for (std::size_t index = 0; index < highlights.size(); ++index) {
        if (highlights[index].isActive) {
            return int(index);
        }
    }
    return -1;
}

TEST(WorkspaceEntryHighlightsTest, AComposerInPlaceOfItsPromptMarksTheMatchOfThatPromptsTextItStandsFor)
{
    // The open prompt d2 is edited in the composer, which still holds its saved text; d1 is
    // another prompt of the task.
    WorkspaceQuickSearchService quickSearch;
    quickSearch.updateWorkspaceScope(
        {QStringLiteral("c1"),
         QString(),
         {{QStringLiteral("d1"), QStringLiteral("ab x")}, {QStringLiteral("d2"), QStringLiteral("x ab ab")}},
         QStringLiteral("x ab ab"),
         true});
    quickSearch.open();
    quickSearch.setQueryText(QStringLiteral("ab"));
    ASSERT_EQ(quickSearch.matches().size(), 5U);
    const QString composer = WorkspaceQuickSearchService::composerEntryId(QStringLiteral("c1"));

    struct Expected {
        int inPlaceOfD2;
        int inPlaceOfD1;
        int plain;
    };
    // By the match the user is on: the composer's current match under each rule.
    const std::map<QString, Expected> expected = {
        {QStringLiteral("dialog-text:d1:0:2"), {-1, -1, -1}}, {QStringLiteral("dialog-text:d2:2:4"), {0, -1, -1}},
        {QStringLiteral("dialog-text:d2:5:7"), {1, -1, -1}},  {composer + QStringLiteral(":2:4"), {0, 0, 0}},
        {composer + QStringLiteral(":5:7"), {1, 1, 1}},
    };
    std::map<QString, Expected> seen;
    for (std::size_t step = 0; step < quickSearch.matches().size(); ++step) {
        const QString key = quickSearch.currentMatch()->stableKey();
        seen[key] = {
            activeIndex(
                WorkspaceEntryHighlights::quickSearchInPlaceOfPrompt(quickSearch, composer, QStringLiteral("d2"))),
            activeIndex(
                WorkspaceEntryHighlights::quickSearchInPlaceOfPrompt(quickSearch, composer, QStringLiteral("d1"))),
            activeIndex(WorkspaceEntryHighlights::quickSearch(quickSearch, composer)),
        };
        quickSearch.nextMatch();
    }
    ASSERT_EQ(seen.size(), expected.size());
    for (const auto& [key, want] : expected) {
        ASSERT_TRUE(seen.count(key)) << key.toStdString();
        EXPECT_EQ(seen[key].inPlaceOfD2, want.inPlaceOfD2) << key.toStdString();
        EXPECT_EQ(seen[key].inPlaceOfD1, want.inPlaceOfD1) << key.toStdString();
        EXPECT_EQ(seen[key].plain, want.plain) << key.toStdString();
    }
    // Without an open prompt the composer stands for none.
    EXPECT_EQ(activeIndex(WorkspaceEntryHighlights::quickSearchInPlaceOfPrompt(quickSearch, composer, std::nullopt)),
              activeIndex(WorkspaceEntryHighlights::quickSearch(quickSearch, composer)));
}

} // namespace
} // namespace quillory
