/*
 * Builds the project menu's entries: one pass over the counts gives the leading sum, then a lookup
 * by id fills one entry per project.
 */
#include "application/board/conversation_kanban_project_option.h"

#include "domain/records/projects_table.h"

namespace quillory {

std::vector<ConversationKanbanProjectOption>
ConversationKanbanProjectOption::build(const std::vector<Project>& projects,
                                       const QHash<QString, ProjectConversationCounts>& counts)
{
    ProjectConversationCounts all;
    // Sums the whole hash, not the listed projects, so counts under an id missing from `projects`
    // still enter the leading entry.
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
