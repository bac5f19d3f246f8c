/*
 * Stores snippets and keeps what depends on them in step: a save or delete changes the row, notes
 * the table change, records a mutation and then refreshes the search index. The methods taking a
 * SqliteConnection or WriteContext do the work, and the overloads returning a QCoro::Task pass
 * them to the database as lambdas. Usage counting is lighter: it notes the table change but
 * records no mutation and leaves the index alone.
 */
#include "infrastructure/repositories/snippet_repository.h"

#include "core/utils/text_normalizer.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/search_repository.h"

#include <algorithm>

namespace quillory {
namespace {

// The name that writes pass to noteChange and that both watches subscribe to, so the two sides
// must keep using the same one.
const QString kSnippetsTable = QStringLiteral("snippets");

// A missing order counts as 0, both when sorting and in recorded mutations, so there it cannot be
// told from a stored 0.
qint64 orderValue(const std::optional<qint64>& order)
{
    return order.value_or(0);
}

// Orders by include order, then creation time, title and id. With orders none, 0 and 2, the first
// two tie at 0 and creation time decides between them, while 2 comes last. The id is the table's
// key, so two different rows never compare equal and the result does not depend on std::sort,
// which is not stable.
bool includedBefore(const Snippet& left, const Snippet& right)
{
    if (orderValue(left.includeOrder) != orderValue(right.includeOrder)) {
        return orderValue(left.includeOrder) < orderValue(right.includeOrder);
    }
    if (left.createdAt != right.createdAt) {
        return left.createdAt < right.createdAt;
    }
    // QString compares UTF-16 code units.
    if (left.title != right.title) {
        return left.title < right.title;
    }
    return left.id < right.id;
}

} // namespace

SnippetRepository::SnippetRepository(AppDatabase& database, IdGenerator& ids, const Clock& clock,
                                     SearchRepository& search)
    : database_(database)
    , ids_(ids)
    , clock_(clock)
    , search_(search)
    , recorder_(database, ids, clock)
{
}

std::optional<Snippet> SnippetRepository::getById(SqliteConnection& connection, const QString& snippetId)
{
    return TableOperations<SnippetsTable>(connection).selectByKey({snippetId});
}

// Leaves archived snippets out and puts the latest update first. Using a snippet also sets its
// update time, so it moves up this list just as an edited one does.
std::vector<Snippet> SnippetRepository::listSnippets(SqliteConnection& connection)
{
    return TableOperations<SnippetsTable>(connection)
        .select(QStringLiteral("archived_at IS NULL"), {}, QStringLiteral("updated_at DESC, title ASC"));
}

std::vector<Snippet> SnippetRepository::listSnippetsIncludedInNewPrompts(SqliteConnection& connection)
{
    std::vector<Snippet> snippets = TableOperations<SnippetsTable>(connection)
                                        .select(QStringLiteral("archived_at IS NULL AND include_in_new_prompts = 1"));
    std::sort(snippets.begin(), snippets.end(), includedBefore);
    return snippets;
}

// Without an id this creates a snippet under a new one; with an id it only updates, and answers
// nullopt when no such row exists instead of creating it. On success it returns the id used.
std::optional<QString> SnippetRepository::saveSnippet(WriteContext& context, const QString& content,
                                                      const std::optional<QString>& snippetId, bool includeInNewPrompts,
                                                      const std::optional<qint64>& includeOrder,
                                                      const QString& title) const
{
    const qint64 now = clock_.nowMs();
    const QString id = snippetId ? *snippetId : ids_.newId();
    const QString trimmedTitle = TextNormalizer::trim(title);
    // An order is kept only while the snippet is included: order 3 passed with includeInNewPrompts
    // false is stored as no order and would be recorded as 0.
    const std::optional<qint64> order = includeInNewPrompts ? includeOrder : std::nullopt;
    const qint64 payloadOrder = orderValue(order);
    SqliteConnection& connection = context.connection();
    TableOperations<SnippetsTable> snippets(connection);

    const bool saved = connection.inTransaction([&] {
        if (!snippetId) {
            snippets.insert({.id = id,
                             .title = trimmedTitle,
                             .content = content,
                             .includeInNewPrompts = includeInNewPrompts,
                             .includeOrder = Value<qint64>(order),
                             .createdAt = now,
                             .updatedAt = now});
            context.noteChange(kSnippetsTable, TableChangeKind::insert);
            nlohmann::ordered_json fields;
            fields["title"] = trimmedTitle.toStdString();
            fields["content"] = content.toStdString();
            fields["includeInNewPrompts"] = includeInNewPrompts;
            fields["includeOrder"] = payloadOrder;
            recorder_.recordMutation(context, fields, id, SyncEntityType::snippet, PendingMutationOperation::create);
            return true;
        }

        // Read before the update, because the comparisons below need the old values. A missing row
        // ends the save here, before any change is noted or recorded.
        const std::optional<Snippet> stored = getById(connection, id);
        if (!stored) {
            return false;
        }
        // Runs even when nothing differs, so saving identical values still moves the update time
        // and notes a change, though it records no mutation.
        snippets.updateByKey({id}, {.title = trimmedTitle,
                                    .content = content,
                                    .includeInNewPrompts = includeInNewPrompts,
                                    .includeOrder = Value<qint64>(order),
                                    .updatedAt = now});
        context.noteChange(kSnippetsTable, TableChangeKind::update);
        nlohmann::ordered_json fields = nlohmann::ordered_json::object();
        if (stored->title != trimmedTitle) {
            fields["title"] = trimmedTitle.toStdString();
        }
        if (stored->content != content) {
            fields["content"] = content.toStdString();
        }
        if (stored->includeInNewPrompts != includeInNewPrompts) {
            fields["includeInNewPrompts"] = includeInNewPrompts;
        }
        // Compares the optionals themselves, so going from no order to 0 counts as a change and is
        // recorded as 0.
        if (stored->includeOrder != order) {
            fields["includeOrder"] = payloadOrder;
        }
        // Only changed fields are recorded: a new title alone gives a mutation with just `title`.
        if (!fields.empty()) {
            recorder_.recordMutation(context, fields, id, SyncEntityType::snippet, PendingMutationOperation::update);
        }
        return true;
    });
    // A snippet that vanished must not keep a row it can be found by.
    search_.syncSnippetIndex(context, id);
    if (!saved) {
        return std::nullopt;
    }
    return id;
}

void SnippetRepository::deleteSnippet(WriteContext& context, const QString& snippetId) const
{
    SqliteConnection& connection = context.connection();
    connection.inTransaction([&] {
        const qint64 now = clock_.nowMs();
        // Deleting an id that has no row notes no change and records no mutation.
        if (TableOperations<SnippetsTable>(connection).deleteByKey({snippetId}) > 0) {
            context.noteChange(kSnippetsTable, TableChangeKind::deleted);
            nlohmann::ordered_json fields;
            fields["deletedAt"] = now;
            recorder_.recordMutation(context, fields, snippetId, SyncEntityType::snippet,
                                     PendingMutationOperation::deleteEntity, {}, true);
        }
        // Must come after the delete, since the sync writes a fresh index row for a snippet that
        // still exists. It runs even when no row was deleted, which clears an index entry left
        // behind.
        search_.syncSnippetIndex(context, snippetId);
    });
}

// Adds one to the stored count and sets both the update and last-use times to the same moment. An
// unknown id is ignored.
void SnippetRepository::incrementUsage(WriteContext& context, const QString& snippetId) const
{
    const std::optional<Snippet> stored = getById(context.connection(), snippetId);
    if (!stored) {
        return;
    }
    const qint64 now = clock_.nowMs();
    TableOperations<SnippetsTable>(context.connection())
        .updateByKey({snippetId}, {.usageCount = stored->usageCount + 1, .updatedAt = now, .lastUsedAt = now});
    context.noteChange(kSnippetsTable, TableChangeKind::update);
}

QCoro::Task<std::optional<Snippet>> SnippetRepository::getById(const QString& snippetId)
{
    return database_.read<std::optional<Snippet>>(
        [snippetId](SqliteConnection& connection) { return getById(connection, snippetId); });
}

QCoro::Task<std::vector<Snippet>> SnippetRepository::listSnippetsIncludedInNewPrompts()
{
    return database_.read<std::vector<Snippet>>(
        [](SqliteConnection& connection) { return listSnippetsIncludedInNewPrompts(connection); });
}

QCoro::Task<std::optional<QString>> SnippetRepository::saveSnippet(const QString& content,
                                                                   const std::optional<QString>& snippetId,
                                                                   bool includeInNewPrompts,
                                                                   const std::optional<qint64>& includeOrder,
                                                                   const QString& title)
{
    // The arguments are captured as copies, so the write does not rely on the caller's references.
    // `this` is captured as a plain pointer, so the repository must outlive the write.
    return database_.write<std::optional<QString>>(
        [this, content, snippetId, includeInNewPrompts, includeOrder, title](WriteContext& context) {
            return saveSnippet(context, content, snippetId, includeInNewPrompts, includeOrder, title);
        });
}

QCoro::Task<void> SnippetRepository::deleteSnippet(const QString& snippetId)
{
    return database_.write<void>([this, snippetId](WriteContext& context) { deleteSnippet(context, snippetId); });
}

QCoro::Task<void> SnippetRepository::incrementUsage(const QString& snippetId)
{
    return database_.write<void>([this, snippetId](WriteContext& context) { incrementUsage(context, snippetId); });
}

SnippetRepository::Watch<std::vector<Snippet>>
SnippetRepository::watchSnippets(std::function<void(const std::vector<Snippet>&)> onResult, ErrorCallback onError)
{
    return database_.watch<std::vector<Snippet>>(
        {kSnippetsTable}, [](SqliteConnection& connection) { return listSnippets(connection); }, std::move(onResult),
        std::move(onError));
}

// Subscribes to the whole table, so a change to a snippet outside this list, such as a usage
// count, is noted for it too.
SnippetRepository::Watch<std::vector<Snippet>>
SnippetRepository::watchSnippetsIncludedInNewPrompts(std::function<void(const std::vector<Snippet>&)> onResult,
                                                     ErrorCallback onError)
{
    return database_.watch<std::vector<Snippet>>(
        {kSnippetsTable}, [](SqliteConnection& connection) { return listSnippetsIncludedInNewPrompts(connection); },
        std::move(onResult), std::move(onError));
}

} // namespace quillory
