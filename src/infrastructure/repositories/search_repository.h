#pragma once

#include "infrastructure/database/app_database.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace quillory {

class WriteContext;

// The only writer of the full-text tables `dialog_fts` and `snippet_fts`. Their rows are derived
// from the live tables and are written only when code asks for it (the schema has no triggers):
// a re-index deletes the item's row and writes a fresh one when the item may still be found.
//
// The delete and the insert of one item run in one savepoint inside the caller's transaction, so
// a failing insert never loses the row that was there. Writes here announce no table change:
// nothing watches the full-text tables.
class SearchRepository {
public:
    explicit SearchRepository(AppDatabase& database);

    // The prompt's row, written when the prompt exists, its task is not archived and no
    // pending-delete mark exists for the prompt, its task or the task's project. The rows are
    // found through DialogIndexRowMap, which is why nothing else may write `dialog_fts`.
    static void syncDialogIndex(WriteContext& context, const QString& dialogId);
    // Every row of the task's prompts, existing or not; answers how many went.
    static int removeConversationDialogsFromIndex(WriteContext& context, const QString& conversationId);
    // The snippet's row, written when the snippet exists and is not archived.
    static void syncSnippetIndex(WriteContext& context, const QString& snippetId);

    // The upkeep of every existing prompt of a task, or of every task of a project, with the same
    // result as syncDialogIndex for each: the rows carry the task's title and the project's name,
    // so renaming either must call these.
    static void syncConversationDialogsIndex(WriteContext& context, const QString& conversationId);
    static void syncProjectDialogsIndex(WriteContext& context, const QString& projectId);

    QCoro::Task<void> syncDialogIndex(const QString& dialogId);
    QCoro::Task<int> removeConversationDialogsFromIndex(const QString& conversationId);
    QCoro::Task<void> syncSnippetIndex(const QString& snippetId);
    QCoro::Task<void> syncConversationDialogsIndex(const QString& conversationId);
    QCoro::Task<void> syncProjectDialogsIndex(const QString& projectId);

private:
    AppDatabase& database_;
};

} // namespace quillory
