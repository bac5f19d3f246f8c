#pragma once

#include "infrastructure/network/account/auth_api_client.h"
#include "infrastructure/network/sync/sync_access_token_provider.h"

namespace quillory::testing {

// A device signed in to the loopback service: hands out its session's access token and refreshes
// it through the account service.
class SignedInSyncDevice final : public SyncAccessTokenProvider {
public:
    SignedInSyncDevice(AuthApiClient& accounts, AuthSessionPayload session);

    QCoro::Task<std::optional<QString>> getAccessToken() override;
    QCoro::Task<std::optional<QString>> refreshAccessToken() override;

    const AuthSessionPayload& session() const { return session_; }
    int refreshes = 0;

private:
    AuthApiClient& accounts_;
    AuthSessionPayload session_;
};

} // namespace quillory::testing
