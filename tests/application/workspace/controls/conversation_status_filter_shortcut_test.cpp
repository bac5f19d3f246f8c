/*
 * Checks the status filter chips: which ones are offered and in what order, which one counts as
 * active for a given filter, the tooltip text, and what applying a chip returns. A chip's statuses
 * are compared with the filter's as a set, so the order in which codes are selected has no effect.
 * The position of a chip in options() matters as well, because the last test picks chips by index.
 */
#include "application/workspace/controls/conversation_status_filter_shortcut.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

ConversationStatusFilter only(const QStringList& codes)
{
    return ConversationStatusFilter::selected(codes);
}

// Gathers the ids of the active options instead of stopping at the first, so a case also fails
// when two chips claim the same filter.
QStringList activeOptions(const ConversationStatusFilter& filter)
{
    QStringList ids;
    for (const ConversationStatusFilterShortcut& option : ConversationStatusFilterShortcut::options()) {
        if (option.isActive(filter)) {
            ids.append(option.id);
        }
    }
    return ids;
}

TEST(ConversationStatusFilterShortcutTest, OffersTheThreeGroupsThenEveryStatusInOrder)
{
    QStringList ids;
    QStringList labels;
    for (const ConversationStatusFilterShortcut& option : ConversationStatusFilterShortcut::options()) {
        ids.append(option.id);
        labels.append(option.label);
    }
    EXPECT_EQ(ids, (QStringList{"all", "in-progress", "completed", "draft", "open", "executing", "done", "rejected"}));
    EXPECT_EQ(labels,
              (QStringList{"All", "In progress", "Completed", "Draft", "Open", "Executing", "Done", "Rejected"}));
}

TEST(ConversationStatusFilterShortcutTest, TheActiveChipIsTheOneWhoseStatusesAreExactlySelected)
{
    struct Case {
        const char* name;
        ConversationStatusFilter filter;
        QStringList active;
    };
    // DONE with REJECTED lights "completed" while DONE alone lights "done", so a chip that covers
    // more than the selection stays inactive. OPEN with DONE matches no chip and leaves the list
    // empty.
    const std::vector<Case> cases = {
        {"every status", ConversationStatusFilter::all(), {"all"}},
        {"the working statuses", only({"EXECUTING", "DRAFT", "OPEN"}), {"in-progress"}},
        {"finished and rejected", only({"REJECTED", "DONE"}), {"completed"}},
        {"finished only", only({"DONE"}), {"done"}},
        {"a mix no option names", only({"OPEN", "DONE"}), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(activeOptions(c.filter), c.active) << c.name;
    }
}

TEST(ConversationStatusFilterShortcutTest, TheTooltipListsTheSelectedCodesInCanonicalOrder)
{
    struct Case {
        ConversationStatusFilter filter;
        QString tooltip;
    };
    const std::vector<Case> cases = {
        {ConversationStatusFilter::all(), "Filter by task status"},
        {only({"EXECUTING", "OPEN", "DRAFT"}), "Filter by task status (DRAFT, OPEN, EXECUTING)"},
        {only({"REJECTED", "DONE"}), "Filter by task status (DONE, REJECTED)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConversationStatusFilterShortcut::tooltipFor(c.filter), c.tooltip);
    }
}

TEST(ConversationStatusFilterShortcutTest, ApplyingTheSelectionAlreadyInForceKeepsTheSameFilter)
{
    const ConversationStatusFilter all = ConversationStatusFilter::all();
    // Comparing instances is stricter than comparing statuses: an equal copy of the filter would
    // fail here.
    EXPECT_TRUE(ConversationStatusFilterShortcut::options().front().apply(all).isSameInstance(all));
    // Index 2 is "completed" in the order the first test fixes, so reordering the options breaks
    // this line too.
    const ConversationStatusFilter completed = ConversationStatusFilterShortcut::options()[2].apply(all);
    EXPECT_EQ(completed.statuses(), (QStringList{"DONE", "REJECTED"}));
}

} // namespace
} // namespace quillory
