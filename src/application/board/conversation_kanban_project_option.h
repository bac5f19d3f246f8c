#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace quillory {

struct ConversationSummary;
struct Project;

// One entry of the board's project menu: a project with its task counts, or (without id) all
// projects, counting every task.
struct ConversationKanbanProjectOption {
    std::optional<QString> id;
    QString label;
    int conversationCount = 0;
    // Of those, the DRAFT, OPEN and EXECUTING ones.
    int activeConversationCount = 0;

    // "All projects" first, then each project in the given order with the counts of its tasks
    // (0 and 0 for a project without any).
    static std::vector<ConversationKanbanProjectOption> build(const std::vector<Project>& projects,
                                                              const std::vector<ConversationSummary>& summaries);

    bool operator==(const ConversationKanbanProjectOption&) const = default;
};

} // namespace quillory
