#pragma once

#include "infrastructure/network/sync/sync_access_token_provider.h"

namespace quillory {

class AuthSessionManager;
class LibrarySyncBindingController;

// The sync transports' token source: it binds an unbound library to the signed-in account first,
// and hands out a token only while the library's binding names that account. For another account,
// or a library with the history of several, it gives none and never raises.
class LibraryGuardedSyncAccessTokenProvider final : public SyncAccessTokenProvider {
public:
    LibraryGuardedSyncAccessTokenProvider(AuthSessionManager& sessions, LibrarySyncBindingController& binding);

    QCoro::Task<std::optional<QString>> getAccessToken() override;
    QCoro::Task<std::optional<QString>> refreshAccessToken() override;

private:
    QCoro::Task<bool> bindAndCheck();

    AuthSessionManager& sessions_;
    LibrarySyncBindingController& binding_;
};

} // namespace quillory
