#pragma once

#include "application/workspace/view_state/workspace_sidebar_quick_action_mode_view_state.h"
#include "core/conversation_status_filter.h"
#include "domain/models/conversation_list_order_record.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory {

// The tasks notepad mode lists (the left task bar, the task picker): the task list narrowed to a
// project and the notepad's status filter, in the order of a full-text search when one is given
// or else in the workspace list's order, and, when the workspace list groups by status, arranged
// as it does (pinned first, then a block per status, collapsed statuses and collapsed days of
// finished tasks left out).
class NotepadConversationProjection {
public:
    NotepadConversationProjection() = delete;

    static std::vector<ConversationListOrderRecord> resolve(const std::vector<ConversationListOrderRecord>& records,
                                                            const WorkspaceSidebarQuickActionModeViewState& viewState,
                                                            const std::optional<QStringList>& explicitOrder,
                                                            const std::optional<QString>& projectId,
                                                            bool statusSeparatorsShown,
                                                            const ConversationStatusFilter& statusFilter);

    // Finished tasks: the later completion first, then the later activity, the lower-cased title
    // and the id.
    static bool precedesInDoneOrder(const ConversationListOrderRecord& left, const ConversationListOrderRecord& right);
};

} // namespace quillory
