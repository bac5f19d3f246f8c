/*
 * Tallies tasks per project in one pass over the summaries, and formats a tally as the text
 * appended to a project's name.
 */
#include "application/workspace/controls/project_conversation_counts.h"

#include "core/dialog_status.h"
#include "domain/models/conversation_summary.h"

namespace quillory {
namespace {

bool isActiveStatus(const QString& status)
{
    return DialogStatus::activeCodes().contains(status);
}

} // namespace

QHash<QString, ProjectConversationCounts>
ProjectConversationCounts::byProjectId(const std::vector<ConversationSummary>& summaries)
{
    QHash<QString, ProjectConversationCounts> counts;
    for (const ConversationSummary& summary : summaries) {
        // The hash starts a project at 0/0 on its first task, so a project without tasks has no
        // entry at all.
        counts[summary.projectId].add(summary.status);
    }
    return counts;
}

void ProjectConversationCounts::add(const QString& status)
{
    ++total;
    if (isActiveStatus(status)) {
        ++active;
    }
}

QString ProjectConversationCounts::suffix() const
{
    return QStringLiteral(" (%1/%2)").arg(total).arg(active);
}

} // namespace quillory
