/*
 * Spreads one session over two stores that cannot be changed in a single step, and makes up for
 * that by the order of its steps. The refresh token goes to the secure store and the rest to the
 * preferences, where a flag can overrule both. Reading looks at the flag first, clearing sets it
 * before it touches the secure store, and writing takes it away last. The three keys are fixed at
 * construction, so one namespace holds for the whole life of the object.
 */
#include "application/services/account/persistent_auth_session_store.h"

#include "application/services/account/auth_session_store_unavailable_error.h"
#include "core/quillory_error.h"
#include "infrastructure/preferences/preference_store.h"
#include "infrastructure/secure_store/secure_storage_availability.h"
#include "infrastructure/secure_store/secure_store_platform_failure.h"
#include "infrastructure/secure_store/secure_value_store.h"

#include <QRegularExpression>

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;

// The key "auth.refresh_token" with the namespace " work " becomes "auth.refresh_token.work"; an
// absent or blank namespace leaves the key as it is.
QString keyWith(QLatin1String key, const std::optional<QString>& keyNamespace)
{
    const QString trimmed = keyNamespace.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) {
        return QString(key);
    }
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    if (!allowed.match(trimmed).hasMatch()) {
        throw ArgumentError(
            QStringLiteral("keyNamespace: must contain only letters, numbers, underscore, dash, or dot"));
    }
    return QString(key) + QLatin1Char('.') + trimmed;
}

// Turns the platform's word for an unusable store into the session's own error.
template <typename T> QCoro::Task<T> mapSecureStorageUnavailable(QCoro::Task<T> operation)
{
    // The operation has to be awaited inside the block, since its failure only surfaces there.
    // Exceptions of other types are not caught and pass through.
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(operation);
        } else {
            co_return co_await std::move(operation);
        }
    } catch (const SecureStorePlatformFailure& failure) {
        if (isSecureStorageUnavailable(failure)) {
            throw AuthSessionStoreUnavailableError();
        }
        throw;
    }
}

AuthStoredSession sessionFrom(const QString& metadataText, const QString& refreshToken)
{
    // With exceptions switched off, broken text gives a discarded value, so it ends in the same
    // FormatError as valid JSON of another kind, such as "[1]".
    const Json metadata = Json::parse(metadataText.toStdString(), nullptr, false);
    if (metadata.is_discarded() || !metadata.is_object()) {
        throw FormatError(QStringLiteral("The stored session is not a JSON object."));
    }
    return AuthStoredSession::fromMetadataJson(metadata, refreshToken);
}

} // namespace

PersistentAuthSessionStore::PersistentAuthSessionStore(SecureValueStore& secureValues, PreferenceStore& preferences,
                                                       const std::optional<QString>& keyNamespace)
    : secureValues_(secureValues)
    , preferences_(preferences)
    , metadataKey_(keyWith(kMetadataKey, keyNamespace))
    , clearedKey_(keyWith(kClearedKey, keyNamespace))
    , refreshTokenKey_(keyWith(kRefreshTokenKey, keyNamespace))
{
}

QCoro::Task<std::optional<AuthStoredSession>> PersistentAuthSessionStore::read()
{
    // Asked before the secure store, so a cleared session reads as none even while that store
    // cannot be used.
    if (preferences_.getBool(clearedKey_).value_or(false)) {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> reading = mapSecureStorageUnavailable(secureValues_.read(refreshTokenKey_));
    const std::optional<QString> refreshToken = co_await std::move(reading);
    if (!refreshToken || refreshToken->trimmed().isEmpty()) {
        co_return std::nullopt;
    }
    const auto metadata = preferences_.getString(metadataKey_);
    if (metadata && !metadata->trimmed().isEmpty()) {
        co_return sessionFrom(*metadata, *refreshToken);
    }
    // A token without metadata still counts as a session, with unknown expiries and three empty
    // objects.
    co_return AuthStoredSession{.refreshToken = *refreshToken};
}

QCoro::Task<> PersistentAuthSessionStore::write(AuthStoredSession session)
{
    // The token goes first, so new metadata never stands beside a token that failed to be stored.
    // Failures other than an unusable store leave the preferences as they were.
    try {
        QCoro::Task<> writing =
            mapSecureStorageUnavailable(secureValues_.write(refreshTokenKey_, session.refreshToken));
        co_await std::move(writing);
    } catch (const AuthSessionStoreUnavailableError&) {
        // Whatever session was kept before must not come back with a token that was never stored.
        preferences_.setBool(clearedKey_, true);
        preferences_.remove(metadataKey_);
        throw;
    }
    preferences_.setString(metadataKey_, QString::fromStdString(session.toMetadataJson().dump()));
    preferences_.remove(clearedKey_);
}

QCoro::Task<> PersistentAuthSessionStore::clear()
{
    // Set before the removal: if that throws, the flag stays and the remaining token is ignored
    // until a later write or clear succeeds.
    preferences_.setBool(clearedKey_, true);
    preferences_.remove(metadataKey_);
    QCoro::Task<> removing = mapSecureStorageUnavailable(secureValues_.remove(refreshTokenKey_));
    co_await std::move(removing);
    preferences_.remove(clearedKey_);
}

} // namespace quillory
