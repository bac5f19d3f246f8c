/*
 * Builds the conditions for purging sync rows and runs them through deleteRows on the caller's
 * WriteContext. The two entity forms meet in deleteEntityRows, which applies one condition to
 * three tables, while fork jobs are matched by conversation id on their own. Values are bound by
 * position, so each parameter list must follow the order of the placeholders in its condition.
 */
#include "infrastructure/repositories/sync/sync_bookkeeping_purge_repository.h"

#include "domain/records/conflict_fork_jobs_table.h"
#include "domain/records/conflict_staging_table.h"
#include "domain/records/entity_sync_meta_table.h"
#include "domain/records/pending_mutations_table.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/sql_id_pieces.h"
#include "infrastructure/repositories/sql_text.h"
#include "infrastructure/repositories/sync/sync_purge_rows.h"

namespace quillory {
namespace {

// The three tables keyed by entity, with the type bound before the ids.
void deleteEntityRows(WriteContext& context, const QString& where, const std::vector<SqlValue>& parameters)
{
    // One condition text and one parameter list serve all three deletes, so the condition may only
    // name columns that each of these tables has.
    sync_purge_rows::deleteRows<PendingMutationsTable>(context, where, parameters);
    sync_purge_rows::deleteRows<EntitySyncMetasTable>(context, where, parameters);
    sync_purge_rows::deleteRows<ConflictStagingEntriesTable>(context, where, parameters);
}

} // namespace

void SyncBookkeepingPurgeRepository::deleteForEntity(WriteContext& context, SyncEntityType entityType,
                                                     const QString& entityId)
{
    deleteEntityRows(context, QStringLiteral("entity_type = ? AND entity_id = ?"), {enumName(entityType), entityId});
}

void SyncBookkeepingPurgeRepository::deleteForEntities(WriteContext& context, SyncEntityType entityType,
                                                       const QStringList& entityIds)
{
    // Each piece is its own round of deletes. A failure partway leaves the earlier pieces deleted
    // until the caller rolls back.
    for (const QStringList& piece : sqlIdPieces(entityIds)) {
        // The type goes in first because its placeholder stands before the IN list: three ids give
        // four bound values, the type and then the ids.
        std::vector<SqlValue> parameters{enumName(entityType)};
        parameters.insert(parameters.end(), piece.cbegin(), piece.cend());
        deleteEntityRows(context,
                         QStringLiteral("entity_type = ? AND entity_id IN (") + sqlPlaceholders(piece.size()) +
                             QLatin1Char(')'),
                         parameters);
    }
}

void SyncBookkeepingPurgeRepository::deleteForkJobsForConversations(WriteContext& context,
                                                                    const QStringList& conversationIds)
{
    for (const QStringList& piece : sqlIdPieces(conversationIds)) {
        const QString list = sqlPlaceholders(piece.size());
        // The list stands twice in the condition, so the ids are bound twice: a and b become a, b,
        // a, b. A full piece of 400 ids therefore binds 800 values, which counts towards SQLite's
        // limit on bound parameters.
        std::vector<SqlValue> parameters = sync_purge_rows::boundIds(piece);
        parameters.insert(parameters.end(), piece.cbegin(), piece.cend());
        sync_purge_rows::deleteRows<ConflictForkJobsTable>(context,
                                                           QStringLiteral("original_conversation_id IN (") + list +
                                                               QStringLiteral(") OR forked_conversation_id IN (") +
                                                               list + QLatin1Char(')'),
                                                           parameters);
    }
}

} // namespace quillory
