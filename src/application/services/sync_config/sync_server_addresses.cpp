/*
 * Derives the sync, auth, legal and account endpoints from the two configured sync URLs. Each
 * query reads its setting anew: the text is trimmed and checked, then the path is split into
 * segments, cut back and extended with the endpoint's own segments. The push URL serves as the
 * base, and the pull URL steps in only when the push setting is blank. A blank setting yields none
 * while a malformed one throws StateError, so a bad setting shows at the first query, not at
 * construction.
 */
#include "application/services/sync_config/sync_server_addresses.h"

#include "core/quillory_error.h"
#include "infrastructure/network/http/service_address_policy.h"

namespace quillory {
namespace {

const QString kPushSetting = QStringLiteral("QUILLORY_SYNC_PUSH_URL");
const QString kPullSetting = QStringLiteral("QUILLORY_SYNC_PULL_URL");

std::optional<QUrl> readAddressSetting(const QString& settingName, const QString& value)
{
    const QString text = value.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // Strict mode makes a malformed text an invalid URL instead of letting Qt repair it, so the
    // check below can refuse it.
    const QUrl address(text, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) ||
        address.host().isEmpty()) {
        throw StateError(QStringLiteral("%1 must be an absolute http(s) URL.").arg(settingName));
    }
    // The message names only the setting, so the user information itself stays out of the error
    // text.
    if (!address.userInfo().isEmpty()) {
        throw StateError(QStringLiteral("%1 must not carry user information.").arg(settingName));
    }
    if (scheme == QStringLiteral("http") && !ServiceAddressPolicy::isLoopbackHost(address.host())) {
        throw StateError(
            QStringLiteral("%1 must be an https URL; plain http is accepted only for a loopback host (%2).")
                .arg(settingName, SyncServerAddresses::redacted(address)));
    }
    return address;
}

// Splits the encoded path, so an escaped slash (%2F) stays inside its segment. The leading slash
// is dropped first, as it would give an empty first segment: "/api/sync/push" becomes api, sync,
// push.
QStringList pathSegments(const QUrl& address)
{
    QString path = address.path(QUrl::FullyEncoded);
    if (path.startsWith(QLatin1Char('/'))) {
        path.remove(0, 1);
    }
    if (path.isEmpty()) {
        return {};
    }
    return path.split(QLatin1Char('/'));
}

// Replaces only the path; scheme, host, port and any query carry over from the base. The segments
// are already percent-encoded, and tolerant mode keeps those escapes where decoded mode would
// encode the percent signs again.
QUrl withPathSegments(const QUrl& base, const QStringList& segments)
{
    QUrl result = base;
    result.setPath(QLatin1Char('/') + segments.join(QLatin1Char('/')), QUrl::TolerantMode);
    return result;
}

} // namespace

SyncServerAddresses::SyncServerAddresses(SyncBuildSettings settings)
    : settings_(std::move(settings))
{
}

std::optional<QUrl> SyncServerAddresses::syncPushUri() const
{
    return readAddressSetting(kPushSetting, settings_.pushUrl);
}

std::optional<QUrl> SyncServerAddresses::syncPullUri() const
{
    return readAddressSetting(kPullSetting, settings_.pullUrl);
}

std::optional<QUrl> SyncServerAddresses::base() const
{
    // A malformed push setting throws here and does not fall through to the pull URL.
    if (auto push = syncPushUri()) {
        return push;
    }
    return syncPullUri();
}

std::optional<QUrl> SyncServerAddresses::syncStateUri() const
{
    const auto address = base();
    if (!address) {
        return std::nullopt;
    }
    return syncEndpointFor(*address, {QStringLiteral("state")});
}

std::optional<QUrl> SyncServerAddresses::restoreResetStartUri() const
{
    const auto address = base();
    if (!address) {
        return std::nullopt;
    }
    return syncEndpointFor(*address, {QStringLiteral("restore-reset"), QStringLiteral("start")});
}

// Needs a "sync" segment in the base path and throws without one, although syncStateUri can still
// extend such a base.
std::optional<AuthApiEndpoints> SyncServerAddresses::authApiEndpoints() const
{
    const auto address = base();
    if (!address) {
        return std::nullopt;
    }
    const auto auth = [&](const QStringList& segments) {
        return apiEndpointFor(*address, segments, QStringLiteral("auth"));
    };
    return AuthApiEndpoints{
        .registerUri = auth({QStringLiteral("register")}),
        .loginUri = auth({QStringLiteral("login")}),
        .refreshUri = auth({QStringLiteral("refresh")}),
        .logoutUri = auth({QStringLiteral("logout")}),
        .emailVerificationConfirmUri = auth({QStringLiteral("email-verification"), QStringLiteral("confirm")}),
        .emailVerificationResendUri = auth({QStringLiteral("email-verification"), QStringLiteral("resend")}),
        .passwordResetRequestUri = auth({QStringLiteral("password-reset"), QStringLiteral("request")}),
        .passwordResetConfirmUri = auth({QStringLiteral("password-reset"), QStringLiteral("confirm")}),
        .legalStatusUri = apiEndpointFor(*address, {QStringLiteral("status")}, QStringLiteral("legal")),
        .legalAcceptanceUri = apiEndpointFor(*address, {QStringLiteral("acceptance")}, QStringLiteral("legal")),
        .accountDeletionRequestsUri =
            apiEndpointFor(*address, {QStringLiteral("deletion-requests")}, QStringLiteral("account")),
    };
}

std::optional<QString> SyncServerAddresses::authSessionKeyNamespace() const
{
    const QString trimmed = settings_.authSessionKeyNamespace.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

// Swaps a final "push" or "pull" for the given segments: "/v1/sync/push" with "state" gives
// "/v1/sync/state". A base ending in anything else is kept whole and extended, so "/v1/sync" gives
// the same result.
QUrl SyncServerAddresses::syncEndpointFor(const QUrl& base, const QStringList& segments)
{
    QStringList path = pathSegments(base);
    if (!path.isEmpty() && (path.last() == QStringLiteral("push") || path.last() == QStringLiteral("pull"))) {
        path.removeLast();
    }
    return withPathSegments(base, path + segments);
}

QUrl SyncServerAddresses::apiEndpointFor(const QUrl& base, const QStringList& segments, const QString& area)
{
    const QStringList path = pathSegments(base);
    // The last "sync" segment counts, matched whole and case-sensitively. For "/sync/v1/sync/push"
    // the index is 2, so area "auth" with "login" gives "/sync/v1/auth/login".
    const auto syncIndex = path.lastIndexOf(QStringLiteral("sync"));
    if (syncIndex < 0) {
        throw StateError(
            QStringLiteral("Sync URL %1 must contain \"/sync/\" to derive auth endpoints.").arg(redacted(base)));
    }
    return withPathSegments(base, path.mid(0, syncIndex) + QStringList{area} + segments);
}

QString SyncServerAddresses::redacted(const QUrl& address)
{
    QUrl shown = address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    QString text = shown.toString(QUrl::FullyEncoded);
    if (address.hasQuery()) {
        // The query goes before any fragment, as it stood.
        const auto fragmentAt = text.indexOf(QLatin1Char('#'));
        text.insert(fragmentAt < 0 ? text.size() : fragmentAt, QStringLiteral("?…"));
    }
    return text;
}

} // namespace quillory
