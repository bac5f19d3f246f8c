/*
 * Wipes the library as one queued operation: guard check, account data if the session is not kept,
 * all rows in one write transaction, attachment files, and finally a recheck of the binding if the
 * session is kept. The order matters, because each step is awaited and an exception stops the ones
 * after it. A refusal by the guard therefore leaves everything in place, while a failure in the
 * file cleanup comes after the rows are already gone.
 */
#include "application/services/library_wipe/local_whole_database_wipe_service.h"

#include "application/services/sync/library_operation_coordinator.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "application/services/sync/local_library_destructive_operation_guard.h"
#include "application/services/sync/local_sync_account_data_wipe_result.h"
#include "core/quillory_error.h"
#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/app_schema.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"

namespace quillory {
namespace {

// Deleting the prompts takes their versions, tag links and attachment rows (and with those their
// cache and transfer rows) through the schema's delete cascades.
const QStringList& contentTables()
{
    static const QStringList tables{QStringLiteral("dialogs"), QStringLiteral("conversations"), QStringLiteral("tags"),
                                    QStringLiteral("snippets"), QStringLiteral("projects")};
    return tables;
}

// Tables emptied along the cascades; named so that the views watching them refresh.
const QStringList& cascadedTables()
{
    static const QStringList tables{QStringLiteral("dialog_versions"), QStringLiteral("dialog_tags"),
                                    QStringLiteral("attachments"), QStringLiteral("attachment_local_cache"),
                                    QStringLiteral("attachment_transfer_jobs")};
    return tables;
}

// SQL cannot bind a table name as a parameter, so it is put into the text; callers pass fixed
// names only. The change is noted along with the delete so that views of the table refresh.
void deleteAllRows(WriteContext& context, const QString& table)
{
    context.connection().executeScript(QStringLiteral("DELETE FROM %1;").arg(table));
    context.noteChange(table, TableChangeKind::deleted);
}

} // namespace

LocalWholeDatabaseWipeService::LocalWholeDatabaseWipeService(Collaborators collaborators)
    : collaborators_(std::move(collaborators))
{
}

const QStringList& LocalWholeDatabaseWipeService::syncTables()
{
    // Built once, on first use, in the order of the schema's own list, which is also the order of
    // deletion.
    static const QStringList tables = [] {
        QStringList names;
        for (const SyncBookkeepingTable& table : syncBookkeepingTables) {
            names << QString::fromLatin1(table.name);
        }
        return names;
    }();
    return tables;
}

QCoro::Task<> LocalWholeDatabaseWipeService::wipe(bool preserveAuthenticatedSession, LibraryOperationContext context)
{
    // The work gets the queue's own context, and that one, not the caller's, goes on to the
    // account-data wipe, which runs inside this operation.
    QCoro::Task<> queued = collaborators_.libraryOperations.enqueue(
        [this, preserveAuthenticatedSession](LibraryOperationContext inner) {
            return wipeExclusive(preserveAuthenticatedSession, std::move(inner));
        },
        context);
    co_await std::move(queued);
}

QCoro::Task<> LocalWholeDatabaseWipeService::wipeExclusive(bool preserveAuthenticatedSession,
                                                           LibraryOperationContext context)
{
    QCoro::Task<> guarded = collaborators_.guard.assertCanReplaceLocalLibrary(operationName);
    co_await std::move(guarded);

    if (!preserveAuthenticatedSession) {
        // Tested before anything is deleted, so a build without this wipe fails with the library
        // intact.
        if (!collaborators_.wipeAccountData) {
            throw StateError(QStringLiteral("The account's data cannot be wiped in this build."));
        }
        QCoro::Task<> accountData = collaborators_.wipeAccountData(context);
        co_await std::move(accountData);
    }
    // The flag doubles as `withSyncTables`: with the session kept, no account-data wipe has run,
    // so the sync tables must be emptied here.
    QCoro::Task<> rows = deleteLibraryRows(preserveAuthenticatedSession);
    co_await std::move(rows);
    // Only now that the rows are gone for good may their files go.
    QCoro::Task<> cleanup = collaborators_.deletePurge.cleanupAttachmentFiles();
    co_await std::move(cleanup);
    // Has to follow the committed delete, or the recheck would still find the old binding row.
    if (preserveAuthenticatedSession && collaborators_.recheckBinding) {
        QCoro::Task<> recheck = collaborators_.recheckBinding();
        co_await std::move(recheck);
    }
}

QCoro::Task<> LocalWholeDatabaseWipeService::deleteLibraryRows(bool withSyncTables)
{
    const qint64 nowMs = collaborators_.clock.nowMs();
    LocalDeletePurgeService& purge = collaborators_.deletePurge;
    QCoro::Task<int> writing =
        collaborators_.database.write<int>([&purge, withSyncTables, nowMs](WriteContext& context) {
            // Must come first: the cleanup is scheduled from attachment rows that the deletes
            // below remove. Being in the same transaction, the jobs and the deletes are kept or
            // rolled back together.
            purge.scheduleAllAttachmentCleanupInCurrentTransaction(context);
            if (withSyncTables) {
                for (const QString& table : syncTables()) {
                    deleteAllRows(context, table);
                }
            }
            // The full-text indexes are in neither table list, so they are cleared by name.
            deleteAllRows(context, QStringLiteral("dialog_fts"));
            deleteAllRows(context, QStringLiteral("snippet_fts"));
            for (const QString& table : contentTables()) {
                deleteAllRows(context, table);
            }
            for (const QString& table : cascadedTables()) {
                context.noteChange(table, TableChangeKind::deleted);
            }
            // Comes after `projects` is emptied, or the new default row would be deleted too. That
            // table is therefore noted twice, as deleted and as inserted.
            AppSchema::seedDefaultProject(context.connection(), nowMs);
            context.noteChange(QStringLiteral("projects"), TableChangeKind::insert);
            return 0;
        });
    co_await std::move(writing);
}

} // namespace quillory
