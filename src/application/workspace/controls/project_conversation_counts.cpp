#include "application/workspace/controls/project_conversation_counts.h"

#include "domain/models/conversation_list_order_record.h"
#include "domain/models/conversation_summary.h"

namespace quillory {
namespace {

bool isActiveStatus(const QString& status)
{
    return status == QLatin1String("DRAFT") || status == QLatin1String("OPEN") || status == QLatin1String("EXECUTING");
}

} // namespace

QHash<QString, ProjectConversationCounts>
ProjectConversationCounts::byProjectId(const std::vector<ConversationListOrderRecord>& records)
{
    QHash<QString, ProjectConversationCounts> counts;
    for (const ConversationListOrderRecord& record : records) {
        counts[record.projectId].add(record.status);
    }
    return counts;
}

QHash<QString, ProjectConversationCounts>
ProjectConversationCounts::byProjectId(const std::vector<ConversationSummary>& summaries)
{
    QHash<QString, ProjectConversationCounts> counts;
    for (const ConversationSummary& summary : summaries) {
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
