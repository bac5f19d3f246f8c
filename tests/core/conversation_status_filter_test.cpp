/*
 * Exercises a filter value that holds a non-empty set of status codes in a fixed order: DRAFT,
 * OPEN, EXECUTING, DONE, REJECTED. Changing the selection yields a filter to use in place of the
 * old one, and a change without effect gives back the same instance, which callers can test for.
 * The stored JSON form follows the same order and falls back to the full set when it cannot be
 * used.
 */
#include "core/conversation_status_filter.h"
#include "core/quillory_error.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(ConversationStatusFilterTest, SelectedKeepsKnownCodesInCanonicalOrder)
{
    // The repeated DONE counts once, NOPE is dropped, and DRAFT moves ahead of DONE although it
    // was given later.
    const auto filter = ConversationStatusFilter::selected({"DONE", "DRAFT", "DONE", "NOPE"});
    EXPECT_EQ(filter.statuses(), QStringList({"DRAFT", "DONE"}));
    EXPECT_FALSE(filter.areAllSelected());
    EXPECT_TRUE(filter.isFiltering());
    EXPECT_EQ(filter.singleSelectedStatus(), std::nullopt);
}

TEST(ConversationStatusFilterTest, SelectedOfNothingKnownFails)
{
    try {
        // Codes are case-sensitive, so "open" is as unknown as "nope"; nothing is left, and an
        // empty selection is an error rather than a filter that matches nothing.
        ConversationStatusFilter::selected({"nope", "open"});
        FAIL() << "expected an argument error";
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.message(), "At least one conversation status must be selected.");
    }
}

TEST(ConversationStatusFilterTest, ToggleKeepsTheLastStatusAndIgnoresUnknownCodes)
{
    const auto single = ConversationStatusFilter::selected({"OPEN"});
    // Switching off the last status would leave an empty selection, so the toggle is refused and
    // the instance stays the same.
    EXPECT_TRUE(single.toggle("OPEN").isSameInstance(single));
    EXPECT_TRUE(single.toggle("open").isSameInstance(single));
    EXPECT_EQ(single.toggle("DRAFT").statuses(), QStringList({"DRAFT", "OPEN"}));
    EXPECT_EQ(ConversationStatusFilter::all().toggle("DONE").statuses(),
              QStringList({"DRAFT", "OPEN", "EXECUTING", "REJECTED"}));
}

TEST(ConversationStatusFilterTest, ReplaceSelectionReturnsSameInstanceWhenUnchanged)
{
    const auto filter = ConversationStatusFilter::selected({"OPEN", "DONE"});
    // The selection is compared after ordering, so the same codes given the other way round are no
    // change.
    EXPECT_TRUE(filter.replaceSelection({"DONE", "OPEN"}).isSameInstance(filter));
    EXPECT_FALSE(filter.replaceSelection({"DONE"}).isSameInstance(filter));
}

TEST(ConversationStatusFilterTest, LabelsAndDescriptions)
{
    struct Case {
        QStringList codes;
        QString button;
        QString description;
    };
    // The button names up to two codes, shows a count for three or four, and has its own text for
    // the full set; the description lists the codes until the set is full.
    const std::vector<Case> cases{
        {{"DRAFT", "OPEN", "EXECUTING", "DONE", "REJECTED"}, "All statuses", "all statuses"},
        {{"DRAFT", "OPEN", "EXECUTING", "DONE"}, "4 statuses", "DRAFT, OPEN, EXECUTING, DONE"},
        {{"OPEN", "DONE", "REJECTED"}, "3 statuses", "OPEN, DONE, REJECTED"},
        {{"DONE", "OPEN"}, "OPEN, DONE", "OPEN, DONE"},
        {{"EXECUTING"}, "EXECUTING", "EXECUTING"},
    };
    for (const auto& testCase : cases) {
        const auto filter = ConversationStatusFilter::selected(testCase.codes);
        EXPECT_EQ(filter.buttonLabel(), testCase.button);
        EXPECT_EQ(filter.selectionDescription(), testCase.description);
    }
}

TEST(ConversationStatusFilterTest, SelectsExactlyComparesDistinctCodes)
{
    const auto filter = ConversationStatusFilter::selected({"OPEN", "DONE"});
    // The repeated DONE must not make this look like three codes against two.
    EXPECT_TRUE(filter.selectsExactly({"DONE", "OPEN", "DONE"}));
    EXPECT_FALSE(filter.selectsExactly({"DONE"}));
    EXPECT_FALSE(filter.selectsExactly({"DONE", "DRAFT"}));
}

TEST(ConversationStatusFilterTest, StoredFormRoundTripsAndFallsBackToAll)
{
    const auto filter = ConversationStatusFilter::selected({"DONE", "OPEN"});
    EXPECT_EQ(filter.toJson(), R"(["OPEN","DONE"])");
    EXPECT_EQ(ConversationStatusFilter::fromJson(filter.toJson()), filter);
    EXPECT_EQ(ConversationStatusFilter::fromJson("not json"), ConversationStatusFilter::all());
    // Valid JSON without a known code is treated like unreadable text, so loading does not raise
    // the error that selected() throws.
    EXPECT_EQ(ConversationStatusFilter::fromJson(R"(["x"])"), ConversationStatusFilter::all());
}

} // namespace
} // namespace quillory
