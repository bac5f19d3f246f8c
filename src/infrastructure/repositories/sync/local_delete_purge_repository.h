#pragma once

#include "domain/models/local_delete_purge_result.h"

#include <QString>
#include <QStringList>

namespace quillory {

class SqliteConnection;
class WriteContext;

// The content reads and deletes of the local delete purge. Deleting a prompt takes its versions,
// tag links and attachment rows with it (and below those the attachment cache and transfer rows)
// through the schema's cascades; tasks and projects have none, so callers delete prompts before
// their task and tasks before their project. Runs inside the caller's transaction; id lists go in
// pieces of at most 400 ids. No query orders its rows beyond what a list says.
class LocalDeletePurgeRepository {
public:
    LocalDeletePurgeRepository() = delete;

    static QStringList dialogIdsForConversation(SqliteConnection& connection, const QString& conversationId);
    static QStringList dialogIdsForConversations(SqliteConnection& connection, const QStringList& conversationIds);
    static QStringList conversationIdsForProject(SqliteConnection& connection, const QString& projectId);

    // Every task and prompt row of the library.
    static qint64 countTasksAndPrompts(SqliteConnection& connection);
    // How many task and prompt rows deleting these projects, tasks and prompts takes, with what
    // lies under them; each row counts once, ids without a row count nothing.
    static qint64 countTasksAndPromptsUnder(SqliteConnection& connection, const QStringList& projectIds,
                                            const QStringList& conversationIds, const QStringList& dialogIds);

    // The stored paths of the prompts' attachments, by prompt, in row order.
    static AttachmentPathsByDialogId attachmentPathsForDialogIds(SqliteConnection& connection,
                                                                 const QStringList& dialogIds);
    // The stored paths of every attachment row, by prompt; rows without a prompt or a path are left out.
    static AttachmentPathsByDialogId allAttachmentPaths(SqliteConnection& connection);

    // The tags linked to any of the prompts.
    static QStringList tagIdsForDialogIds(SqliteConnection& connection, const QStringList& dialogIds);
    // Deletes those of the candidate tags that no prompt links any more; others are never touched.
    static void pruneOrphanedTags(WriteContext& context, const QStringList& candidateTagIds);

    static void deleteDialog(WriteContext& context, const QString& dialogId);
    static void deleteDialogsForConversations(WriteContext& context, const QStringList& conversationIds);
    static void deleteConversation(WriteContext& context, const QString& conversationId);
    // Deletes the project's tasks (their prompts must be gone already), then the project.
    static void deleteConversationsAndProject(WriteContext& context, const QString& projectId);
    static void deleteAttachment(WriteContext& context, const QString& attachmentId);
};

} // namespace quillory
