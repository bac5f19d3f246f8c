#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace quillory {

class IdGenerator;
class SqliteConnection;
class WriteContext;

// The content reads and copies of a conflict fork: which members of a conflict pack count, which
// prompts are on their way out, and the rows that travel with a copied prompt. Runs inside the
// fork's transaction; nothing here is recorded for sync.
class ConflictForkCopyRepository {
public:
    ConflictForkCopyRepository() = delete;

    // Whether a task of the pack (its first task or one whose conflict_group_id is the pack) is
    // pinned, not archived, not pending delete and has no queued delete.
    static bool packHasPinnedMember(SqliteConnection& connection, const QString& packId);

    // The task's prompts that are pending delete, by their metadata or by a queued delete.
    static QSet<QString> pendingDeleteDialogIdsForConversation(SqliteConnection& connection,
                                                               const QString& conversationId);

    // The ids of the prompt's saved versions, in no particular order.
    static QStringList dialogVersionIdsForDialog(SqliteConnection& connection, const QString& dialogId);

    // Every version of the source prompt under the target, in ascending version number, each with
    // a new id.
    static void copyDialogVersions(WriteContext& context, const QString& sourceDialogId, const QString& targetDialogId,
                                   IdGenerator& ids);
    // The prompt's tag links, with their tags and creation times.
    static void copyDialogTags(WriteContext& context, const QString& sourceDialogId, const QString& targetDialogId);
    // Rows with new ids that point at the same stored files as the source's attachments (no file
    // is copied), with their local cache rows.
    static void copyAttachments(WriteContext& context, const QString& sourceDialogId, const QString& targetDialogId,
                                IdGenerator& ids);
};

} // namespace quillory
