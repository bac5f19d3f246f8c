/*
 * Picks the tab that takes over after a close: the next one, else the previous one, else none.
 */
#include "application/notepad/notepad_tab_succession.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(NotepadTabSuccessionTest, TheNextTabTakesOverThenThePreviousThenNone)
{
    const QStringList tabs = {"a", "b", "c"};
    EXPECT_EQ(NotepadTabSuccession::afterClosingTab(tabs, "b"), "c");
    EXPECT_EQ(NotepadTabSuccession::afterClosingTab(tabs, "c"), "b");
    EXPECT_EQ(NotepadTabSuccession::afterClosingTab({"a"}, "a"), std::nullopt);
    // An id that is not among the tabs has no successor.
    EXPECT_EQ(NotepadTabSuccession::afterClosingTab(tabs, "x"), std::nullopt);
}

TEST(NotepadTabSuccessionTest, AClosedGroupHandsOnToTheTabAfterItOrElseBeforeIt)
{
    const QStringList tabs = {"a1", "b1", "b2", "c1"};
    // The group is skipped as a whole: c1 follows, not b2, which closes along with b1.
    EXPECT_EQ(NotepadTabSuccession::afterClosingGroup(tabs, {"b1", "b2"}), "c1");
    EXPECT_EQ(NotepadTabSuccession::afterClosingGroup(tabs, {"c1"}), "b2");
    EXPECT_EQ(NotepadTabSuccession::afterClosingGroup({"b1", "b2"}, {"b1", "b2"}), std::nullopt);
}

} // namespace
} // namespace quillory
