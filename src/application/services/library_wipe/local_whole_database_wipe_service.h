#pragma once

#include "application/services/sync/library_operation_context.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace quillory {

class AppDatabase;
class Clock;
class LibraryOperationCoordinator;
class LocalDeletePurgeService;
class LocalLibraryDestructiveOperationGuard;

// Empties the local library on this device: every prompt, version, tag, snippet, task, project and
// attachment row goes in one transaction, both full-text indexes are cleared, the reserved
// "[No project]" is written again so the library is usable at once, and the attachment files are
// deleted after the commit (a file that cannot be deleted keeps its cleanup job).
//
// Keeping the signed-in session, the sync bookkeeping goes in the same transaction and the library
// becomes unbound; otherwise the sync side is left to the account-data wipe the caller hands in.
// The library lock table and the attachment cleanup jobs are never emptied. The wipe runs in the
// library operation queue and refuses to start while a restore/reset is active.
class LocalWholeDatabaseWipeService {
public:
    static inline const QString operationName = QStringLiteral("Whole local library wipe");

    struct Collaborators {
        AppDatabase& database;
        LibraryOperationCoordinator& libraryOperations;
        LocalLibraryDestructiveOperationGuard& guard;
        LocalDeletePurgeService& deletePurge;
        const Clock& clock;
        // Checks the library's binding again once the binding rows are gone; empty while the
        // library cannot be bound.
        std::function<QCoro::Task<>()> recheckBinding;
        // The sync engine's wipe of the account's data (session, device identifier, sync tables),
        // run inside the queue; a wipe that does not keep the session needs it.
        std::function<QCoro::Task<>(LibraryOperationContext)> wipeAccountData;
    };

    explicit LocalWholeDatabaseWipeService(Collaborators collaborators);

    QCoro::Task<> wipe(bool preserveAuthenticatedSession = false, LibraryOperationContext context = {});

    // The sync bookkeeping tables, in deletion order.
    static const QStringList& syncTables();

private:
    QCoro::Task<> wipeExclusive(bool preserveAuthenticatedSession, LibraryOperationContext context);
    QCoro::Task<> deleteLibraryRows(bool withSyncTables);

    Collaborators collaborators_;
};

} // namespace quillory
