#pragma once

#include "infrastructure/network/account/auth_api_client.h"
#include "infrastructure/network/account/auth_api_endpoints.h"
#include "support/loopback_sync_server.h"

namespace quillory::testing {

// One account on the loopback service ("me@example.com"), registered with the legal documents
// accepted and its e-mail verified, signed in from the devices a test names.
class SyncTestAccount {
public:
    static AuthRequestContext credentials(const QString& deviceId);
    // The account service's addresses as the program derives them from the server's push address.
    static AuthApiEndpoints endpoints(const LoopbackSyncServer& server);

    // Registers and verifies the account, then signs in from `deviceId`.
    static AuthSessionPayload signUp(LoopbackSyncServer& server, AuthApiClient& accounts, const QString& deviceId);
    static AuthSessionPayload signIn(AuthApiClient& accounts, const QString& deviceId);
    static QString accountId(const AuthSessionPayload& session);
};

} // namespace quillory::testing
