/*
 * Cuts the library's tie to its sync account as one queued operation: a guard may refuse it, then
 * the session and the device identifier go, then the bookkeeping rows in a single transaction, and
 * last the binding is looked at again. The rows deleted per table are returned.
 */
#include "application/services/sync/local_sync_account_data_wipe_service.h"

#include "application/services/sync/library_operation_coordinator.h"
#include "application/services/sync/local_library_destructive_operation_guard.h"
#include "application/services/sync/sync_device_id_provider.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"

namespace quillory {

LocalSyncAccountDataWipeService::LocalSyncAccountDataWipeService(Collaborators collaborators)
    : collaborators_(std::move(collaborators))
{
}

// The queued callback captures this, so the service must live until the operation has run.
QCoro::Task<LocalSyncAccountDataWipeResult> LocalSyncAccountDataWipeService::wipe(LibraryOperationContext context)
{
    QCoro::Task<LocalSyncAccountDataWipeResult> queued =
        collaborators_.libraryOperations.enqueue([this](LibraryOperationContext) { return wipeExclusive(); }, context);
    const LocalSyncAccountDataWipeResult result = co_await std::move(queued);
    co_return result;
}

QCoro::Task<LocalSyncAccountDataWipeResult> LocalSyncAccountDataWipeService::wipeExclusive()
{
    // Comes first so that a refusal leaves session, device identifier and rows untouched.
    QCoro::Task<> guarded = collaborators_.guard.assertCanReplaceLocalLibrary(operationName);
    co_await std::move(guarded);
    QCoro::Task<> signingOut = collaborators_.clearLocalSession();
    co_await std::move(signingOut);
    collaborators_.deviceIds.clearStoredDeviceId();

    QCoro::Task<LocalSyncAccountDataWipeResult> deleting =
        collaborators_.database.write<LocalSyncAccountDataWipeResult>([](WriteContext& context) {
            LocalSyncAccountDataWipeResult deleted;
            // Each entry names both its table and the result member for its count, so the two
            // cannot drift apart.
            for (const SyncBookkeepingTable& table : syncBookkeepingTables) {
                const QString name = QString::fromLatin1(table.name);
                // The name comes from the fixed list of sync tables.
                deleted.*table.deletedRows = context.connection().execute(QStringLiteral("DELETE FROM %1").arg(name));
                context.noteChange(name, TableChangeKind::deleted);
            }
            return deleted;
        });
    const LocalSyncAccountDataWipeResult deleted = co_await std::move(deleting);

    // Optional, as calling an empty std::function would throw. It follows the commit so that it
    // sees the binding rows gone.
    if (collaborators_.recheckBinding) {
        QCoro::Task<> recheck = collaborators_.recheckBinding();
        co_await std::move(recheck);
    }
    co_return deleted;
}

} // namespace quillory
