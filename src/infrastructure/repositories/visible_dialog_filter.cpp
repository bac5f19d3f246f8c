#include "infrastructure/repositories/visible_dialog_filter.h"

namespace quillory {
namespace {

// The metadata rows that mark an entity of `entityType` for deletion, under `alias`.
QStringList markedForDeletion(const QString& alias, const QString& entityType)
{
    return {QStringLiteral("FROM entity_sync_meta %1").arg(alias),
            QStringLiteral("WHERE %1.entity_type = '%2'").arg(alias, entityType),
            QStringLiteral("AND %1.pending_delete = 1").arg(alias)};
}

} // namespace

void VisibleDialogFilter::appendPendingDeleteExclusion(QStringList& lines, const QString& alias,
                                                       const QString& entityType, const QString& entityIdExpression)
{
    // A list the statement gathers once, rather than a look-up of the entity's metadata row for every
    // row it steps: the marked rows come from their own small index, and a list of thousands of tasks
    // or prompts then pays for its visibility next to nothing. Every id expression the rule is given
    // names a NOT NULL column, so NOT IN answers as NOT EXISTS would.
    lines << QStringLiteral("AND %1 NOT IN (").arg(entityIdExpression)
          << QStringLiteral("SELECT %1.entity_id").arg(alias) << markedForDeletion(alias, entityType)
          << QStringLiteral(")");
}

void VisibleDialogFilter::appendPendingDeleteLookUp(QStringList& lines, const QString& alias, const QString& entityType,
                                                    const QString& entityIdExpression)
{
    lines << QStringLiteral("AND NOT EXISTS (") << QStringLiteral("SELECT 1") << markedForDeletion(alias, entityType)
          << QStringLiteral("AND %1.entity_id = %2").arg(alias, entityIdExpression) << QStringLiteral(")");
}

void VisibleDialogFilter::appendTo(QStringList& lines, const QString& conversationIdExpression)
{
    lines << QStringLiteral("AND c.archived_at IS NULL");
    appendPendingDeleteExclusion(lines, QStringLiteral("dm"), QStringLiteral("dialog"), QStringLiteral("d.id"));
    appendPendingDeleteExclusion(lines, QStringLiteral("cm"), QStringLiteral("conversation"), conversationIdExpression);
    appendPendingDeleteExclusion(lines, QStringLiteral("pm"), QStringLiteral("project"),
                                 QStringLiteral("c.project_id"));
}

} // namespace quillory
