#pragma once

#include "infrastructure/database/app_database.h"
#include "infrastructure/repositories/dialog_index_source.h"
#include "infrastructure/repositories/search_queries.h"
#include "infrastructure/repositories/search_scope.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace quillory {

class WriteContext;

// The queries of the search box and the tag search (see SearchQueries), and the only writer of the full-text tables
// `dialog_fts` and `snippet_fts`. Their rows are derived from the live tables and are written only when code asks for
// it (the schema has no triggers): a re-index deletes the item's row and writes a fresh one when the item may still be
// found.
//
// The delete and the insert of one item run in one savepoint inside the caller's transaction, so
// a failing insert never loses the row that was there. Writes here announce no table change:
// nothing watches the full-text tables.
class SearchRepository final : public SearchQueries {
public:
    explicit SearchRepository(AppDatabase& database);

    QCoro::Task<std::vector<DialogSearchResult>> searchDialogs(QString query, bool caseSensitive,
                                                               std::optional<QStringList> conversationIds,
                                                               std::optional<QString> projectId, bool wholeWord,
                                                               SearchCancellation cancellation) override;
    QCoro::Task<std::vector<DialogSearchPreview>> searchDialogPreviews(QString query, bool wholeWord,
                                                                       std::vector<qint64> indexRows) override;
    QCoro::Task<std::vector<SnippetSearchResult>> searchSnippets(QString query, bool caseSensitive, bool wholeWord,
                                                                 SearchCancellation cancellation) override;
    QCoro::Task<std::vector<DialogSearchResult>> searchDialogsByRegex(QRegularExpression expression,
                                                                      std::optional<QStringList> conversationIds,
                                                                      std::optional<QString> projectId,
                                                                      SearchCancellation cancellation) override;
    QCoro::Task<std::vector<DialogSearchResult>> searchDialogsByTagIds(QStringList tagIds,
                                                                       std::optional<QString> projectId) override;

    // The same searches on the database worker's connection, for callers already running there.
    static std::vector<DialogSearchResult> searchDialogs(SqliteConnection& connection, const QString& query,
                                                         bool caseSensitive, const SearchScope& scope, bool wholeWord,
                                                         const SearchCancellation& cancellation);
    static std::vector<DialogSearchResult> searchDialogsByRegex(SqliteConnection& connection,
                                                                const QRegularExpression& expression,
                                                                const SearchScope& scope,
                                                                const SearchCancellation& cancellation);

    // The prompt's row, written when the prompt exists, its task is not archived and no
    // pending-delete mark exists for the prompt, its task or the task's project. The rows are
    // found through DialogIndexRowMap, which is why nothing else may write `dialog_fts`.
    static void syncDialogIndex(WriteContext& context, const QString& dialogId);
    // The prompt's index row as syncDialogIndex reads it, its body not yet normalised; none when the
    // index leaves the prompt out. For measuring the upkeep.
    static std::optional<DialogIndexSource> dialogIndexSource(SqliteConnection& connection, const QString& dialogId);
    // Every row of the task's prompts, existing or not; answers how many went.
    static int removeConversationDialogsFromIndex(WriteContext& context, const QString& conversationId);
    // The snippet's row, written when the snippet exists and is not archived.
    static void syncSnippetIndex(WriteContext& context, const QString& snippetId);

    // The upkeep of every existing prompt of a task, or of every task of a project, with the same
    // result as syncDialogIndex for each: the rows carry the task's title and the project's name,
    // so renaming either must call these.
    static void syncConversationDialogsIndex(WriteContext& context, const QString& conversationId);
    static void syncProjectDialogsIndex(WriteContext& context, const QString& projectId);

    // Every row of both tables written afresh from the live tables: each searchable prompt and
    // each snippet that is not archived. One savepoint; tables the file lacks are skipped.
    static void rebuildIndex(SqliteConnection& connection);
    // The FullTextIndexCompletion of the library's opening: rebuilds after an upgrade, and
    // otherwise when a table is empty while something it should hold exists.
    static void completeIndexAtOpening(SqliteConnection& connection, bool afterUpgrade);

    QCoro::Task<void> syncDialogIndex(const QString& dialogId);
    QCoro::Task<int> removeConversationDialogsFromIndex(const QString& conversationId);
    QCoro::Task<void> syncSnippetIndex(const QString& snippetId);
    QCoro::Task<void> syncConversationDialogsIndex(const QString& conversationId);
    QCoro::Task<void> syncProjectDialogsIndex(const QString& projectId);

private:
    AppDatabase& database_;
};

} // namespace quillory
