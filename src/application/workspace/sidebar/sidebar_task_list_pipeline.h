#pragma once

#include "application/workspace/sidebar/conversation_list_grouping.h"
#include "application/workspace/sidebar/sidebar_list_row.h"
#include "core/conversation_status_filter.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace quillory {

struct SidebarTaskListOptions {
    std::optional<QString> projectFilter;
    ConversationStatusFilter statusFilter = ConversationStatusFilter::all();
    ConversationListGroupingOptions grouping;
};

struct SidebarTaskList {
    std::vector<SidebarListRow> rows;
    // The days of the listed completed tasks, for collapsing them all at once; empty unless the
    // list is grouped by status alone.
    QSet<QString> doneDayKeys;
    // Whether the project has any task before the status filter: an empty list then says that
    // the filter hides them.
    bool projectHasTasks = false;
};

// From the visible tasks to the rows of the sidebar's list: project filter, status filter,
// order (repository order while grouped by priority, pinned and latest first otherwise) and
// grouping. Pure.
class SidebarTaskListPipeline {
public:
    SidebarTaskListPipeline() = delete;

    // The records with what changes while the user types taken out (notes emptied, a preview
    // reduced to whether there is one, counts zeroed): equal reduced lists give the same rows.
    static std::vector<ConversationListOrderRecord> reduced(const std::vector<ConversationListOrderRecord>& records);

    static SidebarTaskList run(const std::vector<ConversationListOrderRecord>& records,
                               const SidebarTaskListOptions& options);
};

} // namespace quillory
