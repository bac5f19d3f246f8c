/*
 * Forwards the steps of a sync run to the session manager and the binding controller, and fixes
 * the order of calls where a step needs two.
 */
#include "application/services/sync/session_sync_run_session.h"

#include "application/services/account/auth_session_manager.h"
#include "application/services/library_access/library_sync_binding_controller.h"

namespace quillory {

SessionSyncRunSession::SessionSyncRunSession(AuthSessionManager& sessions, LibrarySyncBindingController& binding)
    : sessions_(sessions)
    , binding_(binding)
{
}

QCoro::Task<std::optional<QString>> SessionSyncRunSession::restoreAccountId()
{
    QCoro::Task<> restore = sessions_.restore();
    co_await std::move(restore);
    // Read after the restore has completed, so it reflects the restored session.
    co_return sessions_.accountId();
}

QCoro::Task<> SessionSyncRunSession::restoreBinding()
{
    // Not a coroutine: the controller's own task goes straight to the caller, who awaits it.
    return binding_.restore();
}

LibrarySyncCompatibility SessionSyncRunSession::compatibility() const
{
    return binding_.compatibilityForCurrentSession();
}

QCoro::Task<> SessionSyncRunSession::ensureBound()
{
    QCoro::Task<> bind = binding_.ensureBoundToCurrentSessionIfNeeded();
    co_await std::move(bind);
    // Runs after the binding step so that it checks the state that step left.
    QCoro::Task<> recheck = binding_.recheck();
    co_await std::move(recheck);
}

} // namespace quillory
