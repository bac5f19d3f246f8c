/*
 * Registers, verifies and signs in one fixed account through a client the caller supplies,
 * blocking until each call is done. Registration and login build their request from the same
 * credentials, so two devices differ only in the device id.
 */
#include "support/sync_test_account.h"

#include "application/services/sync_config/sync_server_addresses.h"
#include "domain/models/legal_document_catalog.h"
#include "support/run_to_completion.h"

namespace quillory::testing {

namespace {
const QString kEmail = QStringLiteral("me@example.com");
}

AuthRequestContext SyncTestAccount::credentials(const QString& deviceId)
{
    return {.email = kEmail,
            .password = QStringLiteral("correct horse"),
            .clientDeviceId = deviceId,
            .displayName = QStringLiteral("Me"),
            .legalAcceptance = LegalDocumentCatalog::acceptancePayload(QStringLiteral("en-US"))};
}

// Only the push address is configured; the other two settings stay empty. That address must yield
// endpoints, because the result is dereferenced.
AuthApiEndpoints SyncTestAccount::endpoints(const LoopbackSyncServer& server)
{
    return *SyncServerAddresses(SyncBuildSettings{server.pushUrl().toString(), QString(), QString()})
                .authApiEndpoints();
}

// Registers the fixed address, so a second device on the same server uses `signIn` instead.
AuthSessionPayload SyncTestAccount::signUp(LoopbackSyncServer& server, AuthApiClient& accounts, const QString& deviceId)
{
    runToCompletion(accounts.registerAccount(credentials(deviceId)));
    runToCompletion(accounts.confirmEmailVerification(server.verificationCodeFor(kEmail), kEmail));
    return signIn(accounts, deviceId);
}

AuthSessionPayload SyncTestAccount::signIn(AuthApiClient& accounts, const QString& deviceId)
{
    return runToCompletion(accounts.login(credentials(deviceId)));
}

// The session's account JSON must hold `id` as a string.
QString SyncTestAccount::accountId(const AuthSessionPayload& session)
{
    return QString::fromStdString(session.account["id"].get<std::string>());
}

} // namespace quillory::testing
