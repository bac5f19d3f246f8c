#include "app/wait_until_storage_scope_idle.h"

#include "app/storage_account_services.h"
#include "app/storage_scope.h"
#include "app/storage_scoped_app.h"
#include "application/services/library_access/library_access_source.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "support/run_to_completion.h"

#include <QCoreApplication>
#include <QTest>

namespace quillory::testing {

bool waitUntilStorageScopeIdle(StorageScopedApp& storage, int timeoutMs)
{
    if (!QTest::qWaitFor([&] { return storage.isSettled(); }, timeoutMs)) {
        return false;
    }
    // The library's access is worked out (session and binding read) before the gate shows the
    // workspace; the gate follows on the next turn of the event loop.
    LibraryAccessSource& access = storage.scope().accounts().libraryAccess();
    if (!QTest::qWaitFor([&] { return access.state().status != LibraryAccessStatus::loading; }, timeoutMs)) {
        return false;
    }
    QCoreApplication::processEvents();
    QCoro::Task<> cleanup = storage.scope().deletePurge().waitForBackgroundCleanup();
    runToCompletion(std::move(cleanup));
    return true;
}

} // namespace quillory::testing
