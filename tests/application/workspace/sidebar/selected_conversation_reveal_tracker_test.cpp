/*
 * Tests when the sidebar should scroll to the open task after the list has been rebuilt. The
 * tracker is told of each build through update(), with the open task as now listed and the latest
 * reveal signal, and compares this with the build before. It therefore depends on the order of
 * calls: a case is a sequence of builds, and the answer to the last one is checked.
 */
#include "application/workspace/sidebar/selected_conversation_reveal_tracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillory {
namespace {

using Listed = SelectedConversationRevealTracker::Listed;

// One rebuild of the list. An empty openTask means the open task is not in the list; an empty
// signal means none has been sent.
struct Build {
    std::optional<Listed> openTask;
    std::optional<ConversationRevealSignal> signal;
};

ConversationRevealSignal bump(qint64 sequence, const QString& id, qint64 at)
{
    return ConversationRevealSignal{sequence, id, ConversationRevealReason::autosaveActivityBump, at};
}

TEST(SelectedConversationRevealTrackerTest, FollowsTheOpenTaskWhenTheListMovesIt)
{
    struct Case {
        const char* name;
        std::vector<Build> builds;
        // The request of the last build.
        std::optional<SidebarRevealRequest> expected;
    };
    // Listed holds the id, the status, an activity time and the position. In the autosave case the
    // task goes from position 4 to 0 and its time 20 reaches the bump's 20, so it is revealed.
    // With the list still at 15 the bump waits, and with the position unchanged there is nothing
    // to reveal. In the repeated case the second build uses up sequence 1, so the third asks for
    // nothing although the task moved again.
    const std::vector<Case> cases = {
        {"a working status change follows the task",
         {{Listed{"t", "OPEN", 10, 0}, {}}, {Listed{"t", "EXECUTING", 10, 3}, {}}},
         SidebarRevealRequest::navigation("t")},
        {"finishing is not followed", {{Listed{"t", "OPEN", 10, 0}, {}}, {Listed{"t", "DONE", 10, 3}, {}}}, {}},
        {"rejecting is not followed", {{Listed{"t", "OPEN", 10, 0}, {}}, {Listed{"t", "REJECTED", 10, 3}, {}}}, {}},
        {"another task opened is no change", {{Listed{"a", "OPEN", 10, 0}, {}}, {Listed{"t", "DRAFT", 10, 3}, {}}}, {}},
        {"a task that left the list is forgotten",
         {{Listed{"t", "OPEN", 10, 0}, {}}, {std::nullopt, {}}, {Listed{"t", "EXECUTING", 10, 3}, {}}},
         {}},
        {"an autosave that moved the task reveals it unless in view",
         {{Listed{"t", "OPEN", 10, 4}, {}}, {Listed{"t", "OPEN", 20, 0}, bump(1, "t", 20)}},
         SidebarRevealRequest::activityBump("t")},
        {"an autosave that kept its place does not",
         {{Listed{"t", "OPEN", 10, 0}, {}}, {Listed{"t", "OPEN", 20, 0}, bump(1, "t", 20)}},
         {}},
        {"a bump the list does not show yet waits",
         {{Listed{"t", "OPEN", 10, 4}, {}}, {Listed{"t", "OPEN", 15, 2}, bump(1, "t", 20)}},
         {}},
        {"each signal is handled once",
         {{Listed{"t", "OPEN", 10, 4}, {}},
          {Listed{"t", "OPEN", 20, 0}, bump(1, "t", 20)},
          {Listed{"t", "OPEN", 25, 3}, bump(1, "t", 20)}},
         {}},
        {"a signal for another task is ignored",
         {{Listed{"t", "OPEN", 10, 4}, {}}, {Listed{"t", "OPEN", 20, 0}, bump(1, "other", 20)}},
         {}},
    };
    for (const Case& c : cases) {
        // A new tracker for each case, since it remembers the last build and the signals already
        // handled.
        SelectedConversationRevealTracker tracker;
        std::optional<SidebarRevealRequest> last;
        for (const Build& build : c.builds) {
            last = tracker.update(build.openTask, build.signal);
        }
        EXPECT_EQ(last, c.expected) << c.name;
    }
}

} // namespace
} // namespace quillory
