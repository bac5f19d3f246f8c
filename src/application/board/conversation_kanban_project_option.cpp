#include "application/board/conversation_kanban_project_option.h"

#include "application/workspace/controls/project_conversation_counts.h"
#include "domain/models/conversation_summary.h"
#include "domain/records/projects_table.h"

namespace quillory {

std::vector<ConversationKanbanProjectOption>
ConversationKanbanProjectOption::build(const std::vector<Project>& projects,
                                       const std::vector<ConversationSummary>& summaries)
{
    const QHash<QString, ProjectConversationCounts> counts = ProjectConversationCounts::byProjectId(summaries);
    ProjectConversationCounts all;
    for (const ProjectConversationCounts& project : counts) {
        all.total += project.total;
        all.active += project.active;
    }
    std::vector<ConversationKanbanProjectOption> options;
    options.reserve(projects.size() + 1);
    options.push_back({std::nullopt, QStringLiteral("All projects"), all.total, all.active});
    for (const Project& project : projects) {
        const ProjectConversationCounts count = counts.value(project.id);
        options.push_back({project.id, project.name, count.total, count.active});
    }
    return options;
}

} // namespace quillory
