#include "application/workspace/controls/project_conversation_counts.h"

#include "domain/models/conversation_list_order_record.h"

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
        ProjectConversationCounts& entry = counts[record.projectId];
        ++entry.total;
        if (isActiveStatus(record.status)) {
            ++entry.active;
        }
    }
    return counts;
}

QString ProjectConversationCounts::suffix() const
{
    return QStringLiteral(" (%1/%2)").arg(total).arg(active);
}

} // namespace quillory
