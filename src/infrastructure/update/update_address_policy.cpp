/*
 * Decides from scheme and host alone whether an update address may be fetched; a redirect passes
 * the same test plus a check against leaving https.
 */
#include "infrastructure/update/update_address_policy.h"

#include <QHostAddress>

namespace quillory {

namespace {

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

bool UpdateAddressPolicy::isAllowed(const QUrl& address)
{
    if (!address.isValid() || address.host().isEmpty()) {
        return false;
    }
    const QString scheme = address.scheme();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(address.host()));
}

bool UpdateAddressPolicy::isAllowedRedirect(const QUrl& from, const QUrl& to)
{
    // A step from https to plain http on localhost is refused here, although isAllowed alone would
    // accept that target.
    const bool downgrade = from.scheme() == QLatin1String("https") && to.scheme() != QLatin1String("https");
    return !downgrade && isAllowed(to);
}

} // namespace quillory
