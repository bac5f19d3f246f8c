/*
 * Records which account this library is bound to and finds the accounts that have left traces of
 * synchronising in it. The binding is a single row under a fixed key, read and replaced as a
 * whole. The account history is not stored as such but gathered from several sync tables by one
 * query, whose results are then trimmed and deduplicated in memory. The task-returning overloads
 * run the synchronous ones inside a database read or write.
 */
#include "infrastructure/repositories/sync/library_sync_binding_repository.h"

#include "core/utils/trimmed_or_none.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/write_context.h"

#include <QSet>

namespace quillory {
namespace {

// Every table whose rows name an account that has synchronised with this library. A sync_state row
// counts only once it shows progress: a row made for a first sync that never ran is no history.
const QString kHistoricalAccountIdsSql =
    QStringLiteral("SELECT DISTINCT account_id FROM ("
                   " SELECT account_id FROM sync_state WHERE COALESCE(last_applied_commit_id, 0) > 0"
                   "  OR last_successful_push_at IS NOT NULL OR bootstrap_state = 'ready'"
                   " UNION ALL SELECT account_id FROM entity_sync_meta"
                   " UNION ALL SELECT account_id FROM acknowledged_delete_barriers"
                   " UNION ALL SELECT account_id FROM pending_mutations"
                   " UNION ALL SELECT account_id FROM conflict_staging"
                   " UNION ALL SELECT account_id FROM local_library_operation_locks"
                   ") WHERE account_id IS NOT NULL AND trim(account_id) <> ''"
                   " ORDER BY account_id COLLATE NOCASE");

} // namespace

// Holds a reference, so the database must outlive the repository. There is no clock here: the
// binding time is an argument of upsertBinding.
LibrarySyncBindingRepository::LibrarySyncBindingRepository(AppDatabase& database)
    : database_(database)
{
}

// An empty result means that the library has no binding row. The lookup uses the same fixed key
// that upsertBinding writes, so the two must change together.
std::optional<LibrarySyncBinding> LibrarySyncBindingRepository::readBinding(SqliteConnection& connection) const
{
    return TableOperations<LibrarySyncBindingsTable>(connection).selectByKey({currentLibraryKey});
}

QCoro::Task<std::optional<LibrarySyncBinding>> LibrarySyncBindingRepository::readBinding() const
{
    return database_.read<std::optional<LibrarySyncBinding>>(
        [this](SqliteConnection& connection) { return readBinding(connection); });
}

// Binding to another account replaces the row, because the key is the same for every call; no
// earlier binding is kept. The optional texts pass through trimmedOrNone, while the account id is
// stored exactly as given, so a caller that compares ids has to settle their form beforehand.
void LibrarySyncBindingRepository::upsertBinding(WriteContext& context, const QString& accountId,
                                                 const std::optional<QString>& accountName, qint64 boundAt,
                                                 const std::optional<QString>& userEmail,
                                                 const std::optional<QString>& userId) const
{
    TableOperations<LibrarySyncBindingsTable>(context.connection())
        .upsert({.bindingKey = currentLibraryKey,
                 .accountId = accountId,
                 .userId = Value<QString>(trimmedOrNone(userId)),
                 .userEmail = Value<QString>(trimmedOrNone(userEmail)),
                 .accountName = Value<QString>(trimmedOrNone(accountName)),
                 .boundAt = boundAt});
    context.noteChange(LibrarySyncBindingsTable::spec().sqlName(), TableChangeKind::update);
}

QCoro::Task<> LibrarySyncBindingRepository::upsertBinding(QString accountId, std::optional<QString> accountName,
                                                          qint64 boundAt, std::optional<QString> userEmail,
                                                          std::optional<QString> userId)
{
    // Captures the arguments by value, since the lambda may run after this function's parameters
    // are gone. The repository is captured as a pointer and has to outlive the task.
    return database_.write<void>([=, this](WriteContext& context) {
        upsertBinding(context, accountId, accountName, boundAt, userEmail, userId);
    });
}

// The result follows the query's case-insensitive order of the stored text, and the first form of
// an id decides its place. With " acc", "abc" and "acc" stored, the leading space sorts first, so
// the answer is "acc", "abc". Callers should not assume that the trimmed list is sorted.
QStringList LibrarySyncBindingRepository::listHistoricalAccountIds(SqliteConnection& connection) const
{
    QStringList ids;
    // The set makes the duplicate test cheap, while the list keeps the order. The comparison is
    // case-sensitive, so "Acc" and "acc" count as two accounts.
    QSet<QString> seen;
    connection.forEachRow(kHistoricalAccountIdsSql, {}, [&](const SqliteStatement& row) {
        // Trimming in Qt goes further than in the query: SQLite's trim removes only spaces by
        // default, whereas trimmed() also strips tabs and line breaks. An id made up of a single
        // tab passes the SQL filter and is dropped by the isEmpty test.
        const QString id = row.read<QString>(0).value_or(QString()).trimmed();
        // DISTINCT works on the stored text; " acc" and "acc" are still one account.
        if (!id.isEmpty() && !seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    });
    return ids;
}

QCoro::Task<QStringList> LibrarySyncBindingRepository::listHistoricalAccountIds() const
{
    return database_.read<QStringList>(
        [this](SqliteConnection& connection) { return listHistoricalAccountIds(connection); });
}

} // namespace quillory
