/*
 * Runs two injected coroutines one after the other, the second started only once the first has
 * finished; an action left empty is skipped, so either may be absent.
 */
#include "application/services/update/update_restart_guard.h"

namespace quillory {

UpdateRestartGuard::UpdateRestartGuard(Action checkpointDatabase, Action flushLogs)
    : checkpointDatabase_(std::move(checkpointDatabase))
    , flushLogs_(std::move(flushLogs))
{
}

QCoro::Task<> UpdateRestartGuard::prepareForManualUpdateCheck()
{
    if (checkpointDatabase_) {
        QCoro::Task<> checkpoint = checkpointDatabase_();
        co_await std::move(checkpoint);
    }
    if (flushLogs_) {
        QCoro::Task<> flush = flushLogs_();
        co_await std::move(flush);
    }
}

} // namespace quillory
