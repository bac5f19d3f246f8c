/*
 * Turns a search scope into two bindable values and the SQL lines that read them, with NULL on
 * either side meaning no narrowing.
 */
#include "infrastructure/repositories/search_scope.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace quillory {

SqlValue SearchScope::projectValue() const
{
    return projectId ? SqlValue(*projectId) : SqlValue();
}

SqlValue SearchScope::conversationIdsValue() const
{
    if (!conversationIds) {
        return SqlValue();
    }
    // An empty set becomes `[]` rather than NULL, so the filter matches no task instead of every
    // task.
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(*conversationIds)).toJson(QJsonDocument::Compact));
}

void SearchScope::appendFilter(QStringList& lines, int projectParameter, int idsParameter)
{
    lines << QStringLiteral("AND (?%1 IS NULL OR c.project_id = ?%1)").arg(projectParameter)
          << QStringLiteral("AND (?%1 IS NULL OR c.id IN (SELECT value FROM json_each(?%1)))").arg(idsParameter);
}

} // namespace quillory
