#pragma once

#include "application/workspace/controls/project_conversation_counts.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace quillory {

struct Project;

// One entry of the board's project menu: a project with its task counts, or (without id) all
// projects, counting every task.
struct ConversationKanbanProjectOption {
    std::optional<QString> id;
    QString label;
    int conversationCount = 0;
    // Of those, the DRAFT, OPEN and EXECUTING ones.
    int activeConversationCount = 0;

    // "All projects" first, counting every task of `counts`, then each project in the given order
    // with the counts of its tasks (0 and 0 for a project without any).
    static std::vector<ConversationKanbanProjectOption> build(const std::vector<Project>& projects,
                                                              const QHash<QString, ProjectConversationCounts>& counts);

    bool operator==(const ConversationKanbanProjectOption&) const = default;
};

} // namespace quillory
