#pragma once

#include "application/workspace/sidebar/conversation_list_grouping.h"
#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "domain/models/conversation_list_order_record.h"

#include <QString>

#include <functional>

namespace quillory {

// One shown task changed in a way that keeps the list's order (SidebarTaskListPipeline::keepsOrder)
// and touches few rows: its own tile, and when it changed status group, the separators of both
// groups and its place. Those rows are brought to the model directly rather than grouping every
// task again. Cases that touch more (finished tasks by day, a group that appears, empties or is
// collapsed, a status of its own, groups without separators) are left to a full grouping.
class SidebarInPlaceRegroup {
public:
    SidebarInPlaceRegroup() = delete;

    // `model` holds the rows that grouping with `options` gave while the task was `before`;
    // `placeOf` answers the place in the list's order of any shown task. Whether the model now
    // holds what grouping afresh with the task as `after` gives; when false it is untouched.
    static bool apply(SidebarEntryListModel& model, const ConversationListGroupingOptions& options,
                      const ConversationListOrderRecord& before, const ConversationListOrderRecord& after,
                      const std::function<int(const QString&)>& placeOf);

private:
    static bool moveToGroup(SidebarEntryListModel& model, const ConversationListGroupingOptions& options, int row,
                            const ConversationListOrderRecord& before, const ConversationListOrderRecord& after,
                            const std::function<int(const QString&)>& placeOf);
};

} // namespace quillory
