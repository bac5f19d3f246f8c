#pragma once

#include "application/services/sync/sync_push_context_provider.h"

namespace quillory {

class AuthSessionManager;
class LibrarySyncBindingController;
class SyncDeviceIdProvider;

// Combines the account session, the library's binding and the device identifier into the push
// context; none unless the library's binding matches the signed-in account. It stores nothing.
class SessionBackedSyncPushContextProvider final : public SyncPushContextProvider {
public:
    SessionBackedSyncPushContextProvider(AuthSessionManager& sessions, LibrarySyncBindingController& binding,
                                         SyncDeviceIdProvider& deviceIds);

    QCoro::Task<std::optional<SyncPushContext>> getCurrentContext() override;

private:
    QCoro::Task<std::optional<QString>> deviceId();

    AuthSessionManager& sessions_;
    LibrarySyncBindingController& binding_;
    SyncDeviceIdProvider& deviceIds_;
};

} // namespace quillory
