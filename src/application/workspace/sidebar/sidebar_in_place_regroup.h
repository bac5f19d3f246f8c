#pragma once

#include "application/workspace/sidebar/conversation_list_grouping.h"
#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "domain/models/conversation_list_order_record.h"

#include <QString>

#include <functional>
#include <vector>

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
                      const ConversationListOrderRecord& before, const SharedListRecord& after,
                      const std::function<int(const QString&)>& placeOf);

    using RecordBefore = std::function<bool(const ConversationListOrderRecord&, const ConversationListOrderRecord&)>;

    // `model` holds the rows that grouping with `options` gave; `added`, tasks without conflict
    // copies that the list did not hold and the status filter shows, in list order (`before`),
    // came. Whether the model now holds what grouping afresh with them gives (each tile put in
    // place among the tiles of its group, a run of them bound for one place as one insertion, and
    // the groups' counts raised); when false it is untouched. A pinned task, finished tasks by
    // day, a group that appears, groups without separators and priority groups are left to a full
    // grouping.
    static bool insert(SidebarEntryListModel& model, const ConversationListGroupingOptions& options,
                       const std::vector<SharedListRecord>& added, const RecordBefore& before);

private:
    static bool moveToGroup(SidebarEntryListModel& model, const ConversationListGroupingOptions& options, int row,
                            const ConversationListOrderRecord& before, const SharedListRecord& after,
                            const std::function<int(const QString&)>& placeOf);
};

} // namespace quillory
