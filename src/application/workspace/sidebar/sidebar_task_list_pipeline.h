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

    bool operator==(const SidebarTaskListOptions&) const = default;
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

// The records that the list shows, in the order it shows them before grouping.
struct SidebarTaskListOrder {
    // Shared with the list's held records and the rows that show them.
    std::vector<SharedListRecord> records;
    // The row key of each record's tile, made once with the order so that grouping it again
    // makes no string.
    std::vector<QString> rowKeys;
    // Whether the project has any task before the status filter.
    bool projectHasTasks = false;
};

// From the visible tasks to the rows of the sidebar's list: project filter, status filter,
// order (repository order while grouped by priority, pinned and latest first otherwise) and
// grouping. Pure. The order is the costly step of a long list; a change that keeps it (see
// keepsOrder) can be grouped again from the previous order with the new record put in its place.
class SidebarTaskListPipeline {
public:
    SidebarTaskListPipeline() = delete;

    // The record with what changes while the user types taken out (notes emptied, a preview
    // reduced to whether there is one, counts zeroed): equal reduced lists give the same rows.
    static SharedListRecord reduced(const ConversationListOrderRecord& record);
    static std::vector<SharedListRecord> reduced(const std::vector<ConversationListOrderRecord>& records);

    // The filters and the order: the first half.
    static SidebarTaskListOrder order(const std::vector<SharedListRecord>& records,
                                      const SidebarTaskListOptions& options);
    // The grouping of ordered records into rows: the second half.
    static SidebarTaskList group(const SidebarTaskListOrder& order, const SidebarTaskListOptions& options);
    // As group, for a model that holds the rows this order gave with the same options before the
    // tasks `changedIds` changed: only their rows carry a record. Every other task row is the one
    // the model holds, record included, so copying its record again would be wasted.
    static SidebarTaskList regroup(const SidebarTaskListOrder& order, const SidebarTaskListOptions& options,
                                   const std::vector<QString>& changedIds);
    // Whether a task whose record changed from `before` to `after` (same id, same place in the
    // input) is shown as before and keeps its place in the order: only fields the order does not
    // read changed (status, completion time, whether there is a preview), and the status filter
    // shows or hides it alike.
    static bool keepsOrder(const ConversationListOrderRecord& before, const ConversationListOrderRecord& after,
                           const SidebarTaskListOptions& options);
    // The row key of the separator that heads the group of `status`.
    static QString statusSeparatorKey(const QString& status);
    // The row key of a task's tile.
    static QString taskRowKey(const QString& conversationId);
    // Whether the status filter shows the task.
    static bool isShown(const ConversationListOrderRecord& record, const SidebarTaskListOptions& options);

private:
    // Records go only to the task rows of `recordsOf` when given.
    static SidebarTaskList build(const SidebarTaskListOrder& order, const SidebarTaskListOptions& options,
                                 const std::vector<QString>* recordsOf);
};

} // namespace quillory
