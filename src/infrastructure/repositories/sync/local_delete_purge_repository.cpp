/*
 * Reads and deletes the content rows of a local purge: it resolves projects to tasks and tasks to
 * prompts, counts what a deletion would take, collects attachment paths and tag ids, and removes
 * rows. Reads take a SqliteConnection and deletes a WriteContext, and nothing is kept between
 * calls. Attachment paths and tag ids must be read before the prompts are deleted, because the
 * cascades remove the rows they are found through; orphaned tags can be pruned only afterwards.
 * Lists of ids are cut by sqlIdPieces, with one statement per piece.
 */
#include "infrastructure/repositories/sync/local_delete_purge_repository.h"

#include "domain/records/attachments_table.h"
#include "domain/records/conversations_table.h"
#include "domain/records/dialogs_table.h"
#include "domain/records/projects_table.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/sql_id_pieces.h"
#include "infrastructure/repositories/sql_text.h"
#include "infrastructure/repositories/sync/sync_purge_rows.h"
#include "infrastructure/repositories/tag_repository.h"

#include <QSet>

namespace quillory {
namespace {

// Supplies the placeholders and the closing parenthesis only; the SQL text before it must end in
// "IN (". The values are bound separately and must come from the same piece, or the placeholder
// count no longer matches.
QString inList(const QStringList& piece)
{
    return sqlPlaceholders(piece.size()) + QLatin1Char(')');
}

// Expects text in column 0 of every row: std::get throws std::bad_variant_access on a NULL or a
// number. The callers here select only id columns.
QStringList firstColumnTexts(SqliteConnection& connection, const QString& sql, const std::vector<SqlValue>& parameters)
{
    QStringList texts;
    connection.forEachRow(sql, parameters, [&texts](const SqliteStatement& statement) {
        texts << std::get<QString>(statement.column(0));
    });
    return texts;
}

// Rows of (dialog_id, storage_path), grouped by prompt in row order; a NULL or empty value skips the row.
void collectPaths(SqliteConnection& connection, const QString& sql, const std::vector<SqlValue>& parameters,
                  AttachmentPathsByDialogId& paths)
{
    connection.forEachRow(sql, parameters, [&paths](const SqliteStatement& statement) {
        // Both values are held in locals because the references taken below point into them.
        const SqlValue dialogId = statement.column(0);
        const SqlValue storagePath = statement.column(1);
        if (!std::holds_alternative<QString>(dialogId) || !std::holds_alternative<QString>(storagePath)) {
            return;
        }
        const QString& dialog = std::get<QString>(dialogId);
        const QString& path = std::get<QString>(storagePath);
        if (!dialog.isEmpty() && !path.isEmpty()) {
            // The entry is created by its first usable path, so a prompt whose rows are all
            // skipped has no key in the map. Repeated calls with the same map append to it, which
            // is how results from several pieces come together.
            paths[dialog] << path;
        }
    });
}

} // namespace

QStringList LocalDeletePurgeRepository::dialogIdsForConversation(SqliteConnection& connection,
                                                                 const QString& conversationId)
{
    return firstColumnTexts(connection, QStringLiteral("SELECT id FROM dialogs WHERE conversation_id = ?"),
                            {conversationId});
}

// Appends the result of each piece to one list. A prompt row has a single conversation_id, so
// distinct conversation ids give each prompt once without a set.
QStringList LocalDeletePurgeRepository::dialogIdsForConversations(SqliteConnection& connection,
                                                                  const QStringList& conversationIds)
{
    QStringList ids;
    for (const QStringList& piece : sqlIdPieces(conversationIds)) {
        ids << firstColumnTexts(connection,
                                joinSqlLines({QStringLiteral("SELECT id"), QStringLiteral("FROM dialogs"),
                                              QStringLiteral("WHERE conversation_id IN (") + inList(piece)}),
                                sync_purge_rows::boundIds(piece));
    }
    return ids;
}

QStringList LocalDeletePurgeRepository::conversationIdsForProject(SqliteConnection& connection,
                                                                  const QString& projectId)
{
    return firstColumnTexts(connection, QStringLiteral("SELECT id FROM conversations WHERE project_id = ?"),
                            {projectId});
}

// Both subqueries run in one statement, so the two counts describe the same state of the library.
// A missing or non-integer result counts as 0.
qint64 LocalDeletePurgeRepository::countTasksAndPrompts(SqliteConnection& connection)
{
    const std::optional<SqlValue> count = connection.queryScalar(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM conversations) + (SELECT COUNT(*) FROM dialogs)"));
    return count && std::holds_alternative<qint64>(*count) ? std::get<qint64>(*count) : 0;
}

// Collects ids in two sets and adds their sizes, so a row reached by two routes counts once. Say
// project P holds tasks A and B, A has prompts d1 and d2, and the call names P, task B, an unknown
// task X and prompt d1: the tasks become {A, B}, the prompts {d1, d2}, and the answer is 4.
qint64 LocalDeletePurgeRepository::countTasksAndPromptsUnder(SqliteConnection& connection,
                                                             const QStringList& projectIds,
                                                             const QStringList& conversationIds,
                                                             const QStringList& dialogIds)
{
    QSet<QString> tasks;
    // The given ids are looked up instead of being inserted directly, which drops those without a
    // row.
    for (const QStringList& piece : sqlIdPieces(conversationIds)) {
        for (const QString& id :
             firstColumnTexts(connection, QStringLiteral("SELECT id FROM conversations WHERE id IN (") + inList(piece),
                              sync_purge_rows::boundIds(piece))) {
            tasks.insert(id);
        }
    }
    for (const QString& projectId : projectIds) {
        for (const QString& id : conversationIdsForProject(connection, projectId)) {
            tasks.insert(id);
        }
    }
    QSet<QString> prompts;
    for (const QStringList& piece : sqlIdPieces(dialogIds)) {
        for (const QString& id :
             firstColumnTexts(connection, QStringLiteral("SELECT id FROM dialogs WHERE id IN (") + inList(piece),
                              sync_purge_rows::boundIds(piece))) {
            prompts.insert(id);
        }
    }
    // Runs after the task set is complete, because it must also reach the prompts of tasks that
    // were found only through a project.
    for (const QString& id : dialogIdsForConversations(connection, QStringList(tasks.cbegin(), tasks.cend()))) {
        prompts.insert(id);
    }
    return tasks.size() + prompts.size();
}

// The pieces all write into one map. Each piece is a separate query, so row order holds within a
// piece.
AttachmentPathsByDialogId LocalDeletePurgeRepository::attachmentPathsForDialogIds(SqliteConnection& connection,
                                                                                  const QStringList& dialogIds)
{
    AttachmentPathsByDialogId paths;
    for (const QStringList& piece : sqlIdPieces(dialogIds)) {
        collectPaths(connection,
                     joinSqlLines({QStringLiteral("SELECT dialog_id, storage_path"), QStringLiteral("FROM attachments"),
                                   QStringLiteral("WHERE dialog_id IN (") + inList(piece)}),
                     sync_purge_rows::boundIds(piece), paths);
    }
    return paths;
}

AttachmentPathsByDialogId LocalDeletePurgeRepository::allAttachmentPaths(SqliteConnection& connection)
{
    AttachmentPathsByDialogId paths;
    collectPaths(connection, QStringLiteral("SELECT dialog_id, storage_path FROM attachments"), {}, paths);
    return paths;
}

// A set joins the pieces, because one tag can be linked to prompts that fall into different
// pieces. The resulting list has no defined order.
QStringList LocalDeletePurgeRepository::tagIdsForDialogIds(SqliteConnection& connection, const QStringList& dialogIds)
{
    QSet<QString> tagIds;
    for (const QStringList& piece : sqlIdPieces(dialogIds)) {
        tagIds.unite(TagRepository::tagIdsForDialogIds(connection, piece));
    }
    return QStringList(tagIds.cbegin(), tagIds.cend());
}

// The candidates have to be gathered with tagIdsForDialogIds before the prompts go, since the tag
// links vanish with them. Called while the links still exist, it finds those tags in use and keeps
// them.
void LocalDeletePurgeRepository::pruneOrphanedTags(WriteContext& context, const QStringList& candidateTagIds)
{
    for (const QStringList& piece : sqlIdPieces(candidateTagIds)) {
        TagRepository::pruneOrphanedTags(context, piece);
    }
}

void LocalDeletePurgeRepository::deleteDialog(WriteContext& context, const QString& dialogId)
{
    DialogRepository::deleteById(context, dialogId);
}

// Covers the prompts only and leaves the task rows in place; it has to come before
// deleteConversation or deleteConversationsAndProject for the same tasks.
void LocalDeletePurgeRepository::deleteDialogsForConversations(WriteContext& context,
                                                               const QStringList& conversationIds)
{
    for (const QStringList& piece : sqlIdPieces(conversationIds)) {
        sync_purge_rows::deleteRows<DialogsTable>(context, QStringLiteral("conversation_id IN (") + inList(piece),
                                                  sync_purge_rows::boundIds(piece));
    }
}

// Removes the task row alone. No cascade reaches its prompts, so they must have been deleted
// earlier in the transaction.
void LocalDeletePurgeRepository::deleteConversation(WriteContext& context, const QString& conversationId)
{
    sync_purge_rows::deleteRows<ConversationsTable>(context, QStringLiteral("id = ?"), {conversationId});
}

void LocalDeletePurgeRepository::deleteConversationsAndProject(WriteContext& context, const QString& projectId)
{
    // Tasks go before the project because they refer to it through project_id and no cascade
    // removes them.
    sync_purge_rows::deleteRows<ConversationsTable>(context, QStringLiteral("project_id = ?"), {projectId});
    sync_purge_rows::deleteRows<ProjectsTable>(context, QStringLiteral("id = ?"), {projectId});
}

// Removes a single attachment row while its prompt stays. The stored path is not returned, so a
// caller that needs it must read it first.
void LocalDeletePurgeRepository::deleteAttachment(WriteContext& context, const QString& attachmentId)
{
    sync_purge_rows::deleteRows<AttachmentsTable>(context, QStringLiteral("id = ?"), {attachmentId});
}

} // namespace quillory
