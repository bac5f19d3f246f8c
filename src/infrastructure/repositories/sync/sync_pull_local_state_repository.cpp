/*
 * Answers whether unsynced local changes exist beneath a conversation or a project. Two builders
 * produce the probes, one over entity_sync_meta and one over pending_mutations, and a change found
 * in either is enough. The parent's own row is not looked at, only what lies below it.
 */
#include "infrastructure/repositories/sync/sync_pull_local_state_repository.h"

#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/repositories/sql_text.h"

namespace quillory {
namespace {

// The probes select the constant 1, so a value means a row matched and no value means none did.
// Exactly one id is bound, so each probe must hold exactly one placeholder.
bool exists(SqliteConnection& connection, const QString& sql, const QString& id)
{
    return connection.queryScalar(sql, {id}).has_value();
}

// The join must refer to the metadata as m. Being an inner join, it drops metadata whose entity
// row is gone. Rows with a pending delete do not count as dirty.
QString dirtyMetaSql(const QString& entityType, const QString& join, const QString& condition)
{
    return joinSqlLines({QStringLiteral("SELECT 1"), QStringLiteral("FROM entity_sync_meta m"), join,
                         QStringLiteral("WHERE m.entity_type = '%1'").arg(entityType),
                         QStringLiteral("AND m.dirty = 1"), QStringLiteral("AND m.pending_delete = 0"), condition,
                         QStringLiteral("LIMIT 1")});
}

// Status is not filtered, so a failed mutation counts like a queued one. Deletions are left out
// here too, in line with the metadata probe.
QString queuedChangeSql(const QString& entityType, const QString& join, const QString& condition)
{
    return joinSqlLines({QStringLiteral("SELECT 1"), QStringLiteral("FROM pending_mutations pm"), join,
                         QStringLiteral("WHERE pm.entity_type = '%1'").arg(entityType),
                         QStringLiteral("AND pm.operation <> 'deleteEntity'"), condition, QStringLiteral("LIMIT 1")});
}

} // namespace

bool SyncPullLocalStateRepository::conversationHasDirtyDialog(SqliteConnection& connection,
                                                              const QString& conversationId)
{
    // The text depends on no argument, so it is built once and kept; the conversation id is bound
    // on each call.
    static const QString dirtyDialog =
        dirtyMetaSql(QStringLiteral("dialog"), QStringLiteral("JOIN dialogs d ON d.id = m.entity_id"),
                     QStringLiteral("AND d.conversation_id = ?"));
    static const QString queuedDialog =
        queuedChangeSql(QStringLiteral("dialog"), QStringLiteral("JOIN dialogs d ON d.id = pm.entity_id"),
                        QStringLiteral("AND d.conversation_id = ?"));
    return exists(connection, dirtyDialog, conversationId) || exists(connection, queuedDialog, conversationId);
}

bool SyncPullLocalStateRepository::projectHasDirtyDescendant(SqliteConnection& connection, const QString& projectId)
{
    const QString taskJoinMeta = QStringLiteral("JOIN conversations c ON c.id = m.entity_id");
    const QString dialogJoinMeta =
        QStringLiteral("JOIN dialogs d ON d.id = m.entity_id JOIN conversations c ON c.id = d.conversation_id");
    const QString taskJoinQueued = QStringLiteral("JOIN conversations c ON c.id = pm.entity_id");
    const QString dialogJoinQueued =
        QStringLiteral("JOIN dialogs d ON d.id = pm.entity_id JOIN conversations c ON c.id = d.conversation_id");
    const QString inProject = QStringLiteral("AND c.project_id = ?");
    // Conversations reach the project directly, dialogs through their conversation, hence two
    // joins for each of the two tables. The project id must stay a bound value, since these static
    // texts are reused for later projects.
    static const QString queries[] = {
        dirtyMetaSql(QStringLiteral("conversation"), taskJoinMeta, inProject),
        dirtyMetaSql(QStringLiteral("dialog"), dialogJoinMeta, inProject),
        queuedChangeSql(QStringLiteral("conversation"), taskJoinQueued, inProject),
        queuedChangeSql(QStringLiteral("dialog"), dialogJoinQueued, inProject),
    };
    // The first hit ends the search, so false is answered only after all four probes found
    // nothing.
    for (const QString& sql : queries) {
        if (exists(connection, sql, projectId)) {
            return true;
        }
    }
    return false;
}

} // namespace quillory
