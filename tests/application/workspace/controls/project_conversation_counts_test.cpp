/*
 * Checks that tasks are counted per project as a total and an active number, with DONE and
 * REJECTED left out of the active one, and that the suffix prints the two as total/active.
 */
#include "application/workspace/controls/project_conversation_counts.h"

#include "domain/models/conversation_summary.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

ConversationSummary task(const QString& project, const QString& status, bool pinned = false)
{
    ConversationSummary summary;
    summary.id = project + status;
    summary.projectId = project;
    summary.status = status;
    summary.pinned = pinned;
    return summary;
}

TEST(ProjectConversationCountsTest, FinishedAndRejectedTasksCountInTheTotalOnly)
{
    const std::vector<ConversationSummary> summaries = {
        task("client", "OPEN"),
        task("client", "DONE"),
        task("client", "REJECTED"),
        task("client", "DRAFT"),
        task("home", "EXECUTING"),
        task("home", "DONE", true),
        task("client", "EXECUTING", true),
    };
    // For "client" five tasks make the total, and OPEN, DRAFT and EXECUTING make the 3 active
    // ones. For "home" the pinned DONE task counts in the total of 2 but not as active, so a pin
    // does not exempt a task from the rule.
    const QHash<QString, ProjectConversationCounts> counts = ProjectConversationCounts::byProjectId(summaries);
    EXPECT_EQ(counts.value("client"), (ProjectConversationCounts{5, 3}));
    EXPECT_EQ(counts.value("home"), (ProjectConversationCounts{2, 1}));
    // A project without visible tasks reads as nothing counted.
    EXPECT_EQ(counts.value("empty"), (ProjectConversationCounts{0, 0}));
}

TEST(ProjectConversationCountsTest, TheSuffixGivesTotalThenActive)
{
    EXPECT_EQ((ProjectConversationCounts{7, 3}).suffix(), " (7/3)");
    EXPECT_EQ((ProjectConversationCounts{}).suffix(), " (0/0)");
}

} // namespace
} // namespace quillory
