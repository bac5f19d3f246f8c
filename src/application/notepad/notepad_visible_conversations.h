#pragma once

#include "application/workspace/view_state/workspace_sidebar_view_state.h"
#include "core/conversation_status_filter.h"
#include "domain/models/conversation_list_order_record.h"
#include "domain/models/dialog_search_result.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory {

// The tasks a notepad task bar lists, in order: the task list under the notepad's status filter
// (and a project, for the task picker), arranged as the workspace's task list arranges them, or,
// while a query is entered, the tasks of its hits in the order the workspace's search results
// show them (grouped as in its search mode, with nothing collapsed).
class NotepadVisibleConversations {
public:
    struct Inputs {
        const std::vector<ConversationListOrderRecord>& records;
        const QHash<QString, QString>& projectNamesById;
        const WorkspaceSidebarViewState& sidebar;
        bool showStatusSeparators = true;
        bool showPrioritySeparators = true;
        const ConversationStatusFilter& statusFilter;
    };

    NotepadVisibleConversations() = delete;

    // `searchResults`: the hits of the entered query; none when no query is entered.
    static std::vector<ConversationListOrderRecord>
    resolve(const Inputs& inputs, const std::optional<std::vector<DialogSearchResult>>& searchResults,
            const std::optional<QString>& projectId);

    // The hits' tasks, each once at its best-placed hit.
    static QStringList orderedSearchConversationIds(const Inputs& inputs,
                                                    const std::vector<DialogSearchResult>& searchResults,
                                                    const WorkspaceSidebarQuickActionModeViewState& mode);
};

} // namespace quillory
