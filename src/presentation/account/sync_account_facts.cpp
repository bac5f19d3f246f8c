/*
 * Copies the state of the session manager and of the library's binding controller into one plain
 * struct, which the page's cards then read instead of the two services.
 */
#include "presentation/account/sync_account_facts.h"

#include "application/services/account/auth_session_manager.h"
#include "application/services/library_access/library_sync_binding_controller.h"

namespace quillory {

SyncAccountFacts SyncAccountFacts::read(const AuthSessionManager& sessions, const LibrarySyncBindingController& binding)
{
    SyncAccountFacts facts;
    facts.hasAccountClient = sessions.hasAccountClient();
    facts.status = sessions.status();
    facts.persistence = sessions.persistenceStatus();
    // Without a session this block is skipped: signedIn stays false and the texts and expiry times
    // stay empty, while the status and persistence above are taken either way.
    if (const auto& session = sessions.session()) {
        facts.signedIn = true;
        facts.userEmail = session->userEmail();
        facts.displayName = session->displayName();
        facts.accountName = session->accountName();
        facts.accountId = session->accountId();
        facts.deviceRecordId = session->deviceRecordId();
        facts.accessTokenExpiresAt = session->accessTokenExpiresAt;
        facts.refreshTokenExpiresAt = session->refreshTokenExpiresAt;
    }
    facts.compatibility = binding.compatibilityForCurrentSession();
    facts.binding = binding.binding();
    // Only the number of historical accounts is kept, not their ids.
    facts.historicalAccountCount = static_cast<int>(binding.historicalAccountIds().size());
    return facts;
}

} // namespace quillory
