/*
 * Guards the session's tokens behind the library's binding. Both token calls first run the same
 * preparation, which loads the session and the binding, binds an unbound library if it can, and
 * asks whether the two match. A refusal comes back as an empty optional.
 */
#include "application/services/library_access/library_guarded_sync_access_token_provider.h"

#include "application/services/account/auth_session_manager.h"
#include "application/services/library_access/library_sync_binding_controller.h"

namespace quillory {

LibraryGuardedSyncAccessTokenProvider::LibraryGuardedSyncAccessTokenProvider(AuthSessionManager& sessions,
                                                                             LibrarySyncBindingController& binding)
    : sessions_(sessions)
    , binding_(binding)
{
}

QCoro::Task<bool> LibraryGuardedSyncAccessTokenProvider::bindAndCheck()
{
    // The final check reads only state already held in memory, so every step that loads or changes
    // that state is awaited before it.
    co_await sessions_.restore();
    co_await binding_.restore();
    co_await binding_.ensureBoundToCurrentSessionIfNeeded();
    co_return binding_.isSyncAllowedForCurrentSession();
}

QCoro::Task<std::optional<QString>> LibraryGuardedSyncAccessTokenProvider::getAccessToken()
{
    const bool allowed = co_await bindAndCheck();
    if (!allowed) {
        co_return std::nullopt;
    }
    co_return co_await sessions_.getAccessToken();
}

QCoro::Task<std::optional<QString>> LibraryGuardedSyncAccessTokenProvider::refreshAccessToken()
{
    // Checked before the refresh, so a refused library never makes the session renew its token.
    const bool allowed = co_await bindAndCheck();
    if (!allowed) {
        co_return std::nullopt;
    }
    co_return co_await sessions_.refreshAccessToken();
}

} // namespace quillory
