/*
 * Reads and duplicates the rows that hang off a prompt when a conflict fork is made. The reads
 * need only a connection, while the copies take a WriteContext, because they insert rows and
 * report the tables they touch. Each copy takes the same path: select the source prompt's rows,
 * point them at the target prompt, and insert them through one shared helper, leaving the source
 * rows as they were. No state is kept between calls. The target prompt's own row is not created
 * here; the caller supplies its id.
 */
#include "infrastructure/repositories/sync/conflict_fork_copy_repository.h"

#include "core/id_generator.h"
#include "domain/records/attachment_local_cache_table.h"
#include "domain/records/attachments_table.h"
#include "domain/records/dialog_tags_table.h"
#include "domain/records/dialog_versions_table.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/sql_text.h"

#include <algorithm>

namespace quillory {
namespace {

// Pairs each insert with a change note for the same table, so a copy cannot add a row without
// reporting it. The row goes in as given: ids and dialog references must already be rewritten by
// the caller.
template <typename Table> void insertCopy(WriteContext& context, const typename Table::Row& row)
{
    TableOperations<Table>(context.connection()).insertRow(row);
    context.noteChange(Table::spec().sqlName(), TableChangeKind::insert);
}

} // namespace

// The eligibility rules live in pinnablePackMembers; this only tests the pinned flag of what it
// returns. An empty list gives false, since any_of finds nothing.
bool ConflictForkCopyRepository::packHasPinnedMember(SqliteConnection& connection, const QString& packId)
{
    const std::vector<Conversation> members = ConversationRepository::pinnablePackMembers(connection, packId);
    return std::any_of(members.cbegin(), members.cend(), [](const Conversation& member) { return member.pinned; });
}

QSet<QString> ConflictForkCopyRepository::pendingDeleteDialogIdsForConversation(SqliteConnection& connection,
                                                                                const QString& conversationId)
{
    // The metadata type test sits in the ON clause so that a prompt without a metadata row
    // survives the LEFT JOIN; COALESCE then reads its missing pending_delete as 0. Such a prompt
    // is still returned if a delete is queued for it. EXISTS keeps one result row per prompt even
    // when several queued mutations match.
    static const QString sql = joinSqlLines({
        QStringLiteral("SELECT d.id AS id"),
        QStringLiteral("FROM dialogs d"),
        QStringLiteral("LEFT JOIN entity_sync_meta m"),
        QStringLiteral("ON m.entity_type = ?"),
        QStringLiteral("AND m.entity_id = d.id"),
        QStringLiteral("WHERE d.conversation_id = ?"),
        QStringLiteral("AND ("),
        QStringLiteral("COALESCE(m.pending_delete, 0) = 1"),
        QStringLiteral("OR EXISTS ("),
        QStringLiteral("SELECT 1"),
        QStringLiteral("FROM pending_mutations pm"),
        QStringLiteral("WHERE pm.entity_type = ?"),
        QStringLiteral("AND pm.entity_id = d.id"),
        QStringLiteral("AND pm.operation = ?"),
        QStringLiteral(")"),
        QStringLiteral(")"),
    });
    const QString dialog = QStringLiteral("dialog");
    QSet<QString> ids;
    // The values bind by position: entity type for the join, conversation id, entity type for the
    // queued mutation, then its operation. Reordering the SQL conditions means reordering this
    // list too.
    connection.forEachRow(sql, {dialog, conversationId, dialog, QStringLiteral("deleteEntity")},
                          [&ids](const SqliteStatement& statement) { ids.insert(statement.read<QString>(0).value()); });
    return ids;
}

QStringList ConflictForkCopyRepository::dialogVersionIdsForDialog(SqliteConnection& connection, const QString& dialogId)
{
    QStringList ids;
    connection.forEachRow(QStringLiteral("SELECT id FROM dialog_versions WHERE dialog_id = ?"), {dialogId},
                          [&ids](const SqliteStatement& statement) { ids << statement.read<QString>(0).value(); });
    return ids;
}

void ConflictForkCopyRepository::copyDialogVersions(WriteContext& context, const QString& sourceDialogId,
                                                    const QString& targetDialogId, IdGenerator& ids)
{
    std::vector<DialogVersion> versions =
        TableOperations<DialogVersionsTable>(context.connection())
            .select(QStringLiteral("dialog_id = ?"), {sourceDialogId}, QStringLiteral("version_number ASC"));
    // The rows were loaded in full beforehand, so the inserts cannot feed back into the selection.
    // Only the id and the dialog reference change; version numbers and all other fields carry
    // over.
    for (DialogVersion& version : versions) {
        version.id = ids.newId();
        version.dialogId = targetDialogId;
        insertCopy<DialogVersionsTable>(context, version);
    }
}

void ConflictForkCopyRepository::copyDialogTags(WriteContext& context, const QString& sourceDialogId,
                                                const QString& targetDialogId)
{
    std::vector<DialogTag> links = TableOperations<DialogTagsTable>(context.connection())
                                       .select(QStringLiteral("dialog_id = ?"), {sourceDialogId});
    // Only the dialog reference is rewritten, so both prompts end up linked to the same tags. That
    // is why this copy needs no id generator.
    for (DialogTag& link : links) {
        link.dialogId = targetDialogId;
        insertCopy<DialogTagsTable>(context, link);
    }
}

void ConflictForkCopyRepository::copyAttachments(WriteContext& context, const QString& sourceDialogId,
                                                 const QString& targetDialogId, IdGenerator& ids)
{
    SqliteConnection& connection = context.connection();
    // Rowid settles ties between equal creation times: two attachments created at 1000 with rowids
    // 7 and 9 are copied in that order. The copies keep their created_at, so insertion order is
    // what carries the tie-break over.
    std::vector<Attachment> attachments =
        TableOperations<AttachmentsTable>(connection)
            .select(QStringLiteral("dialog_id = ?"), {sourceDialogId}, QStringLiteral("created_at ASC, rowid ASC"));
    for (Attachment& attachment : attachments) {
        // The cache row is keyed by the source attachment's id, so it has to be read before that
        // id is replaced below. Afterwards the lookup would use the new id and miss it.
        const std::optional<AttachmentLocalCache> cache =
            TableOperations<AttachmentLocalCachesTable>(connection).selectByKey({attachment.id});
        attachment.id = ids.newId();
        attachment.dialogId = targetDialogId;
        insertCopy<AttachmentsTable>(context, attachment);
        // An attachment without a cache row is copied without one. The cache copy is written after
        // the attachment, whose new id it refers to.
        if (cache) {
            AttachmentLocalCache copied = *cache;
            copied.attachmentId = attachment.id;
            insertCopy<AttachmentLocalCachesTable>(context, copied);
        }
    }
}

} // namespace quillory
