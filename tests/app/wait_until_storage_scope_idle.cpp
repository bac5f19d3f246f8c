#include "app/wait_until_storage_scope_idle.h"

#include "app/storage_scope.h"
#include "app/storage_scoped_app.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "support/run_to_completion.h"

#include <QTest>

namespace quillory::testing {

bool waitUntilStorageScopeIdle(StorageScopedApp& storage, int timeoutMs)
{
    if (!QTest::qWaitFor([&] { return storage.isSettled(); }, timeoutMs)) {
        return false;
    }
    QCoro::Task<> cleanup = storage.scope().deletePurge().waitForBackgroundCleanup();
    runToCompletion(std::move(cleanup));
    return true;
}

} // namespace quillory::testing
