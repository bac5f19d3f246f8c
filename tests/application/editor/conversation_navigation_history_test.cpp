/*
 * Exercises a back and forward trail of conversation ids with a current index. Tests register ids
 * one by one through select, then read the list, the index and both neighbours. An id next to the
 * current entry only moves the index, while a new one cuts what lies ahead and is appended.
 */
#include "application/services/editor/conversation_navigation_history.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

class ConversationNavigationHistoryTest : public ::testing::Test {
protected:
    void select(std::initializer_list<const char*> ids)
    {
        for (const char* id : ids) {
            history.registerSelection(QString::fromLatin1(id));
        }
    }

    ConversationNavigationHistory history;
};

TEST_F(ConversationNavigationHistoryTest, StartsEmpty)
{
    EXPECT_TRUE(history.entries().isEmpty());
    EXPECT_EQ(history.currentIndex(), -1);
    EXPECT_FALSE(history.previousEntry());
    EXPECT_FALSE(history.nextEntry());
}

TEST_F(ConversationNavigationHistoryTest, GoingBackThenSelectingElsewhereCutsTheForwardPart)
{
    select({"A", "B", "C"});
    EXPECT_EQ(history.entries(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(history.currentIndex(), 2);
    EXPECT_EQ(history.previousEntry(), QStringLiteral("B"));
    EXPECT_FALSE(history.nextEntry());

    // B stands right before C, so the index goes from 2 to 1 and C stays reachable.
    select({"B"});
    EXPECT_EQ(history.entries(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(history.currentIndex(), 1);
    EXPECT_EQ(history.nextEntry(), QStringLiteral("C"));

    // D is no neighbour of B, so C is dropped before D is appended at index 2.
    select({"D"});
    EXPECT_EQ(history.entries(), (QStringList{"A", "B", "D"}));
    EXPECT_EQ(history.currentIndex(), 2);
}

TEST_F(ConversationNavigationHistoryTest, OnlyImmediateNeighboursMoveAlong)
{
    select({"A", "B"});
    // Registering the current id again changes nothing.
    select({"B"});
    EXPECT_EQ(history.entries(), (QStringList{"A", "B"}));
    EXPECT_EQ(history.currentIndex(), 1);

    select({"A"});
    EXPECT_EQ(history.currentIndex(), 0);
    select({"B"});
    EXPECT_EQ(history.currentIndex(), 1);

    // A is two steps away from C: selecting it again appends it.
    select({"C", "A"});
    EXPECT_EQ(history.entries(), (QStringList{"A", "B", "C", "A"}));
    EXPECT_EQ(history.currentIndex(), 3);
}

TEST_F(ConversationNavigationHistoryTest, EmptyIdIsIgnoredAndClearResets)
{
    select({"A", ""});
    EXPECT_EQ(history.entries(), (QStringList{"A"}));

    history.clear();
    EXPECT_TRUE(history.entries().isEmpty());
    EXPECT_EQ(history.currentIndex(), -1);
    // After clear, the next id starts a new list at index 0.
    select({"B"});
    EXPECT_EQ(history.entries(), (QStringList{"B"}));
    EXPECT_EQ(history.currentIndex(), 0);
}

} // namespace
} // namespace quillory
