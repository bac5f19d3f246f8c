#pragma once

#include "core/id_generator.h"
#include "core/utils/clock.h"
#include "domain/records/snippets_table.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/repositories/sync/local_sync_mutation_recorder.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class SearchRepository;
class SqliteConnection;
class WriteContext;

// The reusable text snippets. Snippets sync: saving and deleting one records its mutation in the
// same transaction as the row change, and the snippet's full-text row follows in that transaction.
// While a restore/reset holds the library lock the recorder refuses and the whole save or delete
// rolls back. A snippet that is not put into new prompts stores no include order; wherever an
// order is compared or sent, none counts as 0.
class SnippetRepository {
public:
    using ErrorCallback = std::function<void(std::exception_ptr)>;
    template <class T> using Watch = std::unique_ptr<QueryWatch<T>>;

    // A repository built with a NonGeneratingIdGenerator reads only.
    SnippetRepository(AppDatabase& database, IdGenerator& ids, const Clock& clock, SearchRepository& search);

    static std::optional<Snippet> getById(SqliteConnection& connection, const QString& snippetId);
    // Not archived, the latest update first, then by title.
    static std::vector<Snippet> listSnippets(SqliteConnection& connection);
    // Not archived and put into new prompts, in include order (none as 0), then creation time,
    // title and id.
    static std::vector<Snippet> listSnippetsIncludedInNewPrompts(SqliteConnection& connection);

    // A new snippet without an id, else the edit of that snippet. Answers the snippet's id, or
    // none when the snippet to edit no longer exists (nothing is written or recorded then).
    std::optional<QString> saveSnippet(WriteContext& context, const QString& content,
                                       const std::optional<QString>& snippetId, bool includeInNewPrompts,
                                       const std::optional<qint64>& includeOrder, const QString& title) const;
    // Deletes the row and records the delete; a missing snippet records nothing.
    void deleteSnippet(WriteContext& context, const QString& snippetId) const;
    // One more use, now: the snippet moves to the top of the library list. Not recorded for sync.
    void incrementUsage(WriteContext& context, const QString& snippetId) const;

    QCoro::Task<std::optional<Snippet>> getById(const QString& snippetId);
    QCoro::Task<std::vector<Snippet>> listSnippetsIncludedInNewPrompts();
    QCoro::Task<std::optional<QString>> saveSnippet(const QString& content, const std::optional<QString>& snippetId,
                                                    bool includeInNewPrompts, const std::optional<qint64>& includeOrder,
                                                    const QString& title);
    QCoro::Task<void> deleteSnippet(const QString& snippetId);
    QCoro::Task<void> incrementUsage(const QString& snippetId);

    Watch<std::vector<Snippet>> watchSnippets(std::function<void(const std::vector<Snippet>&)> onResult,
                                              ErrorCallback onError = {});
    Watch<std::vector<Snippet>>
    watchSnippetsIncludedInNewPrompts(std::function<void(const std::vector<Snippet>&)> onResult,
                                      ErrorCallback onError = {});

private:
    AppDatabase& database_;
    IdGenerator& ids_;
    const Clock& clock_;
    SearchRepository& search_;
    LocalSyncMutationRecorder recorder_;
};

} // namespace quillory
