#pragma once

#include "domain/models/conversation_summary.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {

// The caller's tasks as the search results organizer finds a hit's task: its summary and its place
// in the caller's ordered task list. The summaries are shared, not copied: the organised tiles
// point to them, and the organised results keep them.
class WorkspaceSearchResultsTasks {
public:
    struct Task {
        const ConversationSummary* summary = nullptr;
        int position = 0;
    };

    // No tasks: every hit is stale.
    WorkspaceSearchResultsTasks() = default;
    // `summaries` in the caller's list order, each at its place; with `projectId`, only that
    // project's tasks count, each at its place among them.
    explicit WorkspaceSearchResultsTasks(std::shared_ptr<const std::vector<ConversationSummary>> summaries,
                                         const std::optional<QString>& projectId = std::nullopt);

    const Task* find(const QString& conversationId) const;
    const std::shared_ptr<const std::vector<ConversationSummary>>& summaries() const { return summaries_; }

private:
    std::shared_ptr<const std::vector<ConversationSummary>> summaries_;
    QHash<QString, Task> byId_;
};

} // namespace quillory
