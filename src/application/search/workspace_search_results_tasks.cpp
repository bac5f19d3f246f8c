/*
 * Indexes one project's summaries, or all without a project, by task id, so that a hit finds its
 * task without a scan.
 */
#include "application/search/workspace_search_results_tasks.h"

namespace quillory {

WorkspaceSearchResultsTasks::WorkspaceSearchResultsTasks(
    std::shared_ptr<const std::vector<ConversationSummary>> summaries, const std::optional<QString>& projectId)
    : summaries_(std::move(summaries))
{
    if (!summaries_) {
        return;
    }
    byId_.reserve(qsizetype(summaries_->size()));
    for (const ConversationSummary& summary : *summaries_) {
        if (projectId && summary.projectId != *projectId) {
            continue;
        }
        // Places count kept tasks only: of projects A, B, A, asking for A gives 0 and 1. The
        // pointer stays valid because `summaries_` holds the list.
        byId_.insert(summary.id, {&summary, int(byId_.size())});
    }
}

const WorkspaceSearchResultsTasks::Task* WorkspaceSearchResultsTasks::find(const QString& conversationId) const
{
    const auto found = byId_.constFind(conversationId);
    return found == byId_.constEnd() ? nullptr : &*found;
}

} // namespace quillory
