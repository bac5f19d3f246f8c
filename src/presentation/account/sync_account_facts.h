#pragma once

#include "application/services/account/auth_session_status.h"
#include "application/services/library_access/library_sync_compatibility.h"
#include "domain/records/library_sync_binding_table.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory {

class AuthSessionManager;
class LibrarySyncBindingController;

// What the account page shows of the session and of the library's binding, read afresh at every
// change of either. Texts are the session's and the binding row's trimmed ones, none when blank.
struct SyncAccountFacts {
    bool hasAccountClient = false;
    AuthSessionStatus status = AuthSessionStatus::signedOut;
    AuthSessionPersistenceStatus persistence = AuthSessionPersistenceStatus::available;
    bool signedIn = false;
    std::optional<QString> userEmail;
    std::optional<QString> displayName;
    std::optional<QString> accountName;
    std::optional<QString> accountId;
    std::optional<QString> deviceRecordId;
    std::optional<QDateTime> accessTokenExpiresAt;
    std::optional<QDateTime> refreshTokenExpiresAt;
    LibrarySyncCompatibility compatibility = LibrarySyncCompatibility::loading;
    std::optional<LibrarySyncBinding> binding;
    int historicalAccountCount = 0;

    static SyncAccountFacts read(const AuthSessionManager& sessions, const LibrarySyncBindingController& binding);
};

} // namespace quillory
