#include "application/services/account/persistent_auth_session_store.h"

#include "application/services/account/auth_session_store_unavailable_error.h"
#include "core/quillory_error.h"
#include "infrastructure/preferences/preference_store.h"
#include "infrastructure/secure_store/secure_storage_availability.h"
#include "infrastructure/secure_store/secure_store_platform_failure.h"
#include "infrastructure/secure_store/secure_value_store.h"

#include <QRegularExpression>

#include <cmath>

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;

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

Json expiryJson(const std::optional<QDateTime>& expiry)
{
    if (!expiry) {
        return nullptr;
    }
    return expiry->toUTC().toString(Qt::ISODateWithMs).toStdString();
}

std::optional<QDateTime> expiryFrom(const Json& value, const char* name)
{
    if (value.is_null()) {
        return std::nullopt;
    }
    if (value.is_number()) {
        const auto whole =
            value.is_number_float() ? static_cast<qint64>(std::trunc(value.get<double>())) : value.get<qint64>();
        // Small numbers are seconds since the epoch, large ones milliseconds.
        const qint64 millis = std::llabs(whole) < 100000000000LL ? whole * 1000 : whole;
        return QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
    }
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
        const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (text.isEmpty() || !parsed.isValid()) {
            return std::nullopt;
        }
        return parsed.toUTC();
    }
    throw FormatError(QStringLiteral("The stored session's %1 is not a time.").arg(QLatin1String(name)));
}

Json objectFrom(const Json& metadata, const char* name)
{
    const auto it = metadata.find(name);
    if (it == metadata.end() || !it->is_object()) {
        throw FormatError(QStringLiteral("The stored session's %1 is not an object.").arg(QLatin1String(name)));
    }
    return *it;
}

AuthStoredSession sessionFrom(const QString& metadataText, const QString& refreshToken)
{
    const std::string text = metadataText.toStdString();
    const Json metadata = Json::parse(text, nullptr, false);
    if (!metadata.is_object()) {
        throw FormatError(QStringLiteral("The stored session is not a JSON object."));
    }
    const auto member = [&](const char* name) { return metadata.contains(name) ? metadata.at(name) : Json(); };
    return AuthStoredSession{
        .refreshToken = refreshToken,
        .accessTokenExpiresAt = expiryFrom(member("accessTokenExpiresAt"), "accessTokenExpiresAt"),
        .refreshTokenExpiresAt = expiryFrom(member("refreshTokenExpiresAt"), "refreshTokenExpiresAt"),
        .user = objectFrom(metadata, "user"),
        .account = objectFrom(metadata, "account"),
        .device = objectFrom(metadata, "device"),
    };
}

QString metadataText(const AuthStoredSession& session)
{
    Json metadata = Json::object();
    metadata["accessTokenExpiresAt"] = expiryJson(session.accessTokenExpiresAt);
    metadata["refreshTokenExpiresAt"] = expiryJson(session.refreshTokenExpiresAt);
    metadata["user"] = session.user;
    metadata["account"] = session.account;
    metadata["device"] = session.device;
    return QString::fromStdString(metadata.dump());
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
    co_return AuthStoredSession{.refreshToken = *refreshToken};
}

QCoro::Task<> PersistentAuthSessionStore::write(AuthStoredSession session)
{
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
    preferences_.setString(metadataKey_, metadataText(session));
    preferences_.remove(clearedKey_);
}

QCoro::Task<> PersistentAuthSessionStore::clear()
{
    preferences_.setBool(clearedKey_, true);
    preferences_.remove(metadataKey_);
    QCoro::Task<> removing = mapSecureStorageUnavailable(secureValues_.remove(refreshTokenKey_));
    co_await std::move(removing);
    preferences_.remove(clearedKey_);
}

} // namespace quillory
