#pragma once

#include "application/services/sync/sync_run_session.h"

namespace quillory {

class AuthSessionManager;
class LibrarySyncBindingController;

// A sync run's view of the account session manager and the library binding controller.
class SessionSyncRunSession final : public SyncRunSession {
public:
    SessionSyncRunSession(AuthSessionManager& sessions, LibrarySyncBindingController& binding);

    QCoro::Task<std::optional<QString>> restoreAccountId() override;
    QCoro::Task<> restoreBinding() override;
    LibrarySyncCompatibility compatibility() const override;
    QCoro::Task<> ensureBound() override;

private:
    AuthSessionManager& sessions_;
    LibrarySyncBindingController& binding_;
};

} // namespace quillory
