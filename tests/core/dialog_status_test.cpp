/*
 * Covers the rules on status codes: how several collapse into one, which comes next, and how a
 * code is labelled, coloured and ranked. Unknown codes are accepted throughout and get fallback
 * results.
 */
#include "core/dialog_status.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

struct SummarizeCase {
    QStringList codes;
    QString expected;
};

class DialogStatusSummarizeTest : public ::testing::TestWithParam<SummarizeCase> {};

// The lowest rank wins, so EXECUTING with rank 0 beats DONE and OPEN wherever it stands in the
// list.
TEST_P(DialogStatusSummarizeTest, LowestRankWinsFirstSeenOnTies)
{
    EXPECT_EQ(DialogStatus::summarize(GetParam().codes), GetParam().expected);
}

// IN_REVIEW is not one of the built-in codes but ties with OPEN: whichever of the two comes first
// is the result. An empty list gives DRAFT.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogStatusSummarizeTest,
    ::testing::Values(SummarizeCase{{}, "DRAFT"}, SummarizeCase{{"DONE", "OPEN", "EXECUTING"}, "EXECUTING"},
                      SummarizeCase{{"REJECTED", "DONE"}, "DONE"}, SummarizeCase{{"DRAFT", "IN_REVIEW"}, "IN_REVIEW"},
                      SummarizeCase{{"IN_REVIEW", "OPEN"}, "IN_REVIEW"}, SummarizeCase{{"OPEN", "IN_REVIEW"}, "OPEN"}));

TEST(DialogStatusTest, NextCyclesAndTreatsCodesCaseSensitively)
{
    EXPECT_EQ(DialogStatus::next("DRAFT"), "OPEN");
    EXPECT_EQ(DialogStatus::next("DONE"), "REJECTED");
    EXPECT_EQ(DialogStatus::next("REJECTED"), "DRAFT");
    // Lower-case "open" is unknown, so it goes to OPEN instead of advancing to EXECUTING.
    EXPECT_EQ(DialogStatus::next("open"), "OPEN");
}

TEST(DialogStatusTest, DisplayLabels)
{
    EXPECT_EQ(DialogStatus::displayLabel("EXECUTING"), "Executing");
    EXPECT_EQ(DialogStatus::displayLabel("IN_REVIEW"), "In Review");
    EXPECT_EQ(DialogStatus::displayLabel("waiting  for_input"), "Waiting For Input");
    // Underscores and spaces separate words, and runs of them count once. With no word left, the
    // code itself is returned.
    EXPECT_EQ(DialogStatus::displayLabel("___"), "___");
    EXPECT_EQ(DialogStatus::displayLabel(""), "");
}

TEST(DialogStatusTest, ColorsAndRanks)
{
    EXPECT_EQ(DialogStatus::colorOf("DONE"), 0xFF167A45u);
    EXPECT_EQ(DialogStatus::colorOf("whatever"), 0xFF2563EBu);
    EXPECT_EQ(DialogStatus::rank("EXECUTING"), 0);
    EXPECT_EQ(DialogStatus::rank("REJECTED"), 4);
    EXPECT_FALSE(DialogStatus::isKnown("Done"));
}

} // namespace
} // namespace quillory
