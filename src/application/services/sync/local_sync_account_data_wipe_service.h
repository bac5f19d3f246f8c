#pragma once

#include "application/services/sync/library_operation_context.h"
#include "application/services/sync/local_sync_account_data_wipe_result.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace quillory {

class AppDatabase;
class LibraryOperationCoordinator;
class LocalLibraryDestructiveOperationGuard;
class SyncDeviceIdProvider;

// Unties the library from its sync account and leaves its content alone: the session is dropped
// here without telling the server, the device identifier forgotten so the next sync makes a new
// one, and every sync bookkeeping row deleted in one transaction. Runs in the library operation
// queue and is refused while a restore/reset is active or holds the library.
class LocalSyncAccountDataWipeService {
public:
    static inline const QString operationName = QStringLiteral("Local sync account data wipe");

    struct Collaborators {
        AppDatabase& database;
        LibraryOperationCoordinator& libraryOperations;
        LocalLibraryDestructiveOperationGuard& guard;
        SyncDeviceIdProvider& deviceIds;
        // AuthSessionManager::clearLocalSession.
        std::function<QCoro::Task<>()> clearLocalSession;
        // LibrarySyncBindingController::recheck.
        std::function<QCoro::Task<>()> recheckBinding;
    };

    explicit LocalSyncAccountDataWipeService(Collaborators collaborators);

    QCoro::Task<LocalSyncAccountDataWipeResult> wipe(LibraryOperationContext context = {});

private:
    QCoro::Task<LocalSyncAccountDataWipeResult> wipeExclusive();

    Collaborators collaborators_;
};

} // namespace quillory
