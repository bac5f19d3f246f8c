#pragma once

#include "application/services/account/auth_stored_session.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

class PreferenceStore;
class SecureValueStore;

// Keeps the account session across runs: the refresh token in the secure value store, everything
// else as JSON in the preferences. "auth.session_cleared" makes a cleared session count as absent
// even when the secure store still holds a token that could not be deleted.
//
// Every operation fails with AuthSessionStoreUnavailableError when the secure store cannot be used
// at all, and passes other errors on unchanged.
class PersistentAuthSessionStore {
public:
    static constexpr QLatin1String kMetadataKey{"auth.session_metadata"};
    static constexpr QLatin1String kClearedKey{"auth.session_cleared"};
    static constexpr QLatin1String kRefreshTokenKey{"auth.refresh_token"};

    // A namespace that is not blank is appended to each key after a "."; it may hold only letters,
    // digits, "_", "-" and "." (ArgumentError otherwise).
    PersistentAuthSessionStore(SecureValueStore& secureValues, PreferenceStore& preferences,
                               const std::optional<QString>& keyNamespace = std::nullopt);

    QCoro::Task<std::optional<AuthStoredSession>> read();
    QCoro::Task<> write(AuthStoredSession session);
    QCoro::Task<> clear();

    const QString& metadataKey() const { return metadataKey_; }
    const QString& clearedKey() const { return clearedKey_; }
    const QString& refreshTokenKey() const { return refreshTokenKey_; }

private:
    SecureValueStore& secureValues_;
    PreferenceStore& preferences_;
    QString metadataKey_;
    QString clearedKey_;
    QString refreshTokenKey_;
};

} // namespace quillory
